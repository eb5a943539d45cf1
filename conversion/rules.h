#pragma once

// The rules of the conversion that hold for a text or a line by itself, with no workspace: where
// the lines of a text end, which lines are header lines and what their values are, what a word
// time of enhanced LRC is, and how a message writes a number. The rules that fill a workspace's
// tables are in rules.cpp, beside these, in the order of the stages.
//
// Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::conversion {

// ---- The lines of a text --------------------------------------------------------------------

// Where the first CR or LF of `text` stands from `from` on; the size of `text` when none does.
[[nodiscard]] inline std::size_t lineEndFrom(std::u16string_view text, std::size_t from)
{
    // Four characters at a time: a word in which no character is below U+000E holds no line end.
    // A character below 0x8000 that is 14 or more takes nothing from the top bit of its lane
    // when 14 is subtracted, and one of 0x8000 or more has the top bit set in the word itself.
    constexpr std::uint64_t fourteens = 0x000E'000E'000E'000E;
    constexpr std::uint64_t topBits = 0x8000'8000'8000'8000;
    constexpr std::size_t step = sizeof(std::uint64_t) / sizeof(char16_t);
    const std::size_t size = text.size();
    std::size_t k = from;
    for (; k + step <= size; k += step) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + k, sizeof word);
        if (((word - fourteens) & ~word & topBits) == 0)
            continue;
        for (std::size_t j = k; j < k + step; ++j) {
            if (text[j] == u'\r' || text[j] == u'\n')
                return j;
        }
    }
    for (; k < size; ++k) {
        if (text[k] == u'\r' || text[k] == u'\n')
            return k;
    }
    return size;
}

// Calls `onLine` with each line of a decoded text, in order. CR LF, CR and a lone LF each end a
// line; the line end is not part of the line, and a line end after the last line gives no extra
// empty line.
template<typename Online> void forLines(std::u16string_view text, Online &&onLine)
{
    const std::size_t size = text.size();
    std::size_t start = 0;
    while (start < size) {
        const std::size_t end = lineEndFrom(text, start);
        onLine(text.substr(start, end - start));
        if (end == size)
            return;
        start = end + 1;
        if (text[end] == u'\r' && start < size && text[start] == u'\n')
            ++start;
    }
}

[[nodiscard]] std::vector<std::u16string_view> splitLines(std::u16string_view text);

// ---- Header lines and body lines ------------------------------------------------------------

// Labels of the header block; each is five blanks, a word and a full-width colon.
inline constexpr std::u16string_view artistLabel = u"     艺术家：";
inline constexpr std::u16string_view titleLabel = u"     歌曲：";
inline constexpr std::u16string_view albumLabel = u"     所属专辑：";

enum class LineKind {
    artist, // "[ar": a labelled line of the header block
    title, // "[ti"
    album, // "[al"
    dropped, // "[by" and "[of": read and dropped
    body, // every other line, the empty line included
};

// Sorts a line by its first three characters, compared exactly. The preview uses the same rule.
[[nodiscard]] LineKind classifyLine(std::u16string_view line);
[[nodiscard]] inline bool isHeaderLine(std::u16string_view line)
{
    return classifyLine(line) != LineKind::body;
}

// The value of a header line: the line without its first four and its last character. Lines too
// short to have a value give an empty one.
[[nodiscard]] std::u16string_view headerValue(std::u16string_view line);

// ---- Word times -----------------------------------------------------------------------------

// What becomes of the word times of enhanced LRC, such as "<00:01.50>", in the lyric text.
enum class WordTimes {
    keep, // they stay in the result as they stand in the file
    strip, // the well-formed ones are taken out of the result's lyric text
};

// The length of the well-formed word time at the start of `text`, or 0 when none stands there:
// "<mm:ss>", "<mm:ss.f>", "<mm:ss.ff>" or "<mm:ss.fff>", with ASCII digits.
[[nodiscard]] std::size_t wordTimeLength(std::u16string_view text);

// ---- Numbers --------------------------------------------------------------------------------

// A count written as plain decimal digits, as every message and pane shows numbers.
[[nodiscard]] std::u16string decimal(std::uint64_t number);

} // namespace quillamy::conversion
