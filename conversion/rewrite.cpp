// A shaping step that changes the words of a converted workspace rather than its timeline: the
// lyric texts of the result and the values of the header block, each distinct text once.

#include "conversion/workspace.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace quillamy::conversion {

namespace {

// The header block is made of lines "LABEL VALUE CR LF", one of the three labels each; a value
// holds no line end, so the block splits back into its labels and values exactly.
struct HeaderLine
{
    std::u16string_view label;
    std::u16string_view value;
};

std::vector<HeaderLine> headerLines(std::u16string_view head)
{
    std::vector<HeaderLine> lines;
    while (!head.empty()) {
        const std::size_t end = head.find(u"\r\n");
        assert(end != std::u16string_view::npos);
        const std::u16string_view line = head.substr(0, end);
        std::u16string_view label;
        for (const std::u16string_view known : {artistLabel, titleLabel, albumLabel}) {
            if (line.starts_with(known))
                label = known;
        }
        assert(!label.empty());
        lines.push_back({label, line.substr(label.size())});
        head.remove_prefix(end + 2);
    }
    return lines;
}

} // namespace

void Workspace::rewriteTexts(const TextRewrite &rewrite)
{
    // Every distinct text gets a number, in the order in which it is first met.
    std::vector<std::u16string_view> texts;
    std::unordered_map<std::u16string_view, std::size_t> numbers;
    const auto numberOf = [&](std::u16string_view text) {
        const auto [place, isNew] = numbers.try_emplace(text, texts.size());
        if (isNew)
            texts.push_back(text);
        return place->second;
    };
    // The lines that stand in the result are those of the timeline's entries, whatever the
    // shaping steps before this one left of it; their texts are numbered in the file's order.
    constexpr std::size_t notInTheResult = static_cast<std::size_t>(-1);
    std::vector<std::size_t> lineNumbers(lines_.size(), notInTheResult);
    std::vector<bool> inTheResult(lines_.size());
    for (const TimelineEntry &entry : entries_)
        inTheResult[entry.line] = true;
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        if (inTheResult[index])
            lineNumbers[index] = numberOf(linetext(lines_[index]));
    }
    const std::vector<HeaderLine> head = headerLines(txthead_);
    std::vector<std::size_t> headNumbers;
    headNumbers.reserve(head.size());
    for (const HeaderLine &line : head)
        headNumbers.push_back(numberOf(line.value));
    if (texts.empty())
        return;

    const std::vector<std::u16string> rewritten = rewrite(texts);
    assert(rewritten.size() == texts.size());

    // The new header block is made before the views into the old one go.
    std::u16string newHead;
    newHead.reserve(txthead_.size());
    for (std::size_t k = 0; k < head.size(); ++k) {
        const std::u16string &value = rewritten[headNumbers[k]];
        newHead.append(head[k].label).append(value).append(u"\r\n");
        if (value != head[k].value)
            rewrittenHeader_.emplace_back(head[k].value, value);
    }

    // The views in `texts` point into text_, which may move as it grows: what changed is known
    // before anything is written behind it.
    std::vector<bool> changed(texts.size());
    for (std::size_t number = 0; number < texts.size(); ++number)
        changed[number] = rewritten[number] != texts[number];
    texts.clear();

    // A changed text is written once behind the workspace's text, however many lines hold it.
    constexpr std::size_t unwritten = static_cast<std::size_t>(-1);
    std::vector<std::size_t> offsets(rewritten.size(), unwritten);
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        const std::size_t number = lineNumbers[index];
        if (number == notInTheResult || !changed[number])
            continue;
        if (offsets[number] == unwritten) {
            offsets[number] = text_.size();
            text_.append(rewritten[number]);
        }
        lines_[index].textOffset = offsets[number];
        lines_[index].textLength = rewritten[number].size();
    }
    txthead_ = std::move(newHead);
}

std::u16string_view Workspace::shownHeaderValue(std::u16string_view value) const
{
    // A file has a few header lines: a search along them is all it takes.
    for (const auto &[original, rewritten] : rewrittenHeader_) {
        if (original == value)
            return rewritten;
    }
    return value;
}

} // namespace quillamy::conversion
