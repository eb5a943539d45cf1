#pragma once

// The lines of the result that the timeline gives: for each entry, in the timeline's order, the
// lyric text of its stored line and CR LF. The result text, the result pane and the result file
// in either encoding are all written by these two, so that they cannot differ in a line.
//
// `lineText(entry)` gives an entry's lyric text as a std::basic_string_view of the units being
// written: UTF-16 for a text, bytes for a file already encoded line by line.

#include "conversion/workspace.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace quillamy::conversion {

// How many units the lines of `entries` take, their line ends included.
template<typename LineText>
[[nodiscard]] std::size_t resultLinesSize(std::span<const TimelineEntry> entries, LineText lineText)
{
    constexpr std::size_t lineEndSize = 2; // CR LF
    std::size_t size = 0;
    for (const TimelineEntry &entry : entries)
        size += lineText(entry).size() + lineEndSize;
    return size;
}

// Writes the lines of `entries` from `out` on, which has room for resultLinesSize of them, and
// gives where they end.
template<typename Char, typename LineText>
Char *writeResultLines(std::span<const TimelineEntry> entries, LineText lineText, Char *out)
{
    // A line's units are copied as one block: copying them one by one, which the compiler cannot
    // widen, took twice the time for the largest results.
    for (const TimelineEntry &entry : entries) {
        const std::basic_string_view<Char> text(lineText(entry));
        out = std::copy(text.begin(), text.end(), out);
        *out++ = Char {'\r'};
        *out++ = Char {'\n'};
    }
    return out;
}

} // namespace quillamy::conversion
