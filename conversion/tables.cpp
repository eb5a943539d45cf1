// The size of the workspace's tables, found before they are filled: a large text's tables are
// made once at the size they need rather than copied from block to block as they grow.

#include "conversion/workspace.h"

#include <algorithm>

namespace quillamy::conversion {

void Workspace::reserveFor(std::u16string_view text)
{
    // Every tag begins with a "[", and every line, stored or not, ends with a line end or the
    // text: tables of that size never have to grow, and a large text's tables are not copied
    // from block to block as they would be when grown by doubling. The room that is never used is
    // never touched either.
    // Counted without a branch, in blocks of a fixed length that the compiler turns into vector
    // instructions: each CR and each LF ends a line, except the CR of a CR LF.
    constexpr std::size_t block = 64;
    const char16_t *const units = text.data();
    const std::size_t size = text.size();
    std::size_t brackets = 0;
    std::size_t lineEnds = 0;
    std::size_t pairs = 0;
    const auto count = [&](std::size_t from, std::size_t length) {
        for (std::size_t k = from; k < from + length; ++k) {
            const char16_t c = units[k];
            brackets += static_cast<std::size_t>(c == u'[');
            lineEnds += static_cast<std::size_t>(c == u'\r') + static_cast<std::size_t>(c == u'\n');
            pairs += static_cast<std::size_t>(c == u'\r') &
                static_cast<std::size_t>(k + 1 < size && units[k + 1] == u'\n');
        }
    };
    std::size_t k = 0;
    for (; k + block < size; k += block) {
        // Counts as wide as the characters, so that a vector holds as many of each.
        std::uint16_t blockBrackets = 0;
        std::uint16_t blockEnds = 0;
        std::uint16_t blockPairs = 0;
        for (std::size_t j = 0; j < block; ++j) {
            const char16_t c = units[k + j];
            const auto cr = static_cast<std::uint16_t>(c == u'\r');
            blockBrackets = static_cast<std::uint16_t>(blockBrackets + (c == u'['));
            blockEnds = static_cast<std::uint16_t>(blockEnds + cr + (c == u'\n'));
            blockPairs =
                static_cast<std::uint16_t>(blockPairs + (cr & (units[k + j + 1] == u'\n')));
        }
        brackets += blockBrackets;
        lineEnds += blockEnds;
        pairs += blockPairs;
    }
    count(k, size - k);
    lineEnds -= pairs;
    tags_.reserve(brackets);
    lines_.reserve(lineEnds + 1);
}

void Workspace::growTagsFor(std::u16string_view line)
{
    // A line of many tags gets room for all it can hold at once, where doubling the room as it
    // fills would need three times the tags' size for a moment; otherwise the room doubles as
    // ever. Each tag takes at least 7 characters and opens with a "[": the brackets are counted
    // only here, where the room might not do.
    constexpr std::size_t shortestTag = 7;
    const std::size_t room = tags_.capacity() - tags_.size();
    const std::size_t most =
        std::min<std::size_t>(static_cast<std::size_t>(std::count(line.begin(), line.end(), u'[')),
                              line.size() / shortestTag);
    if (most > room)
        tags_.reserve(std::max(tags_.size() + most, 2 * tags_.capacity()));
}

} // namespace quillamy::conversion
