#pragma once

// The preview of a lyric file, as the load command shows it in the main window's left pane.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillamy::windows {

// One line for every line of `text`, each ended by CR LF: a header line as it is, every other
// line behind its body-line number, six hyphens and the blanks that bring the line's own text to
// the eleventh column. Numbers of five digits and more get no blank, so that every body line is
// shown, however many there are.
[[nodiscard]] std::u16string previewText(std::u16string_view text);

// The line of `preview` (counted from 0) that shows body line `bodyline`, or nothing when the
// preview has fewer body lines. Header lines stand between the body lines unnumbered.
[[nodiscard]] std::optional<std::size_t> previewRow(std::u16string_view preview,
                                                    std::uint64_t bodyline);

} // namespace quillamy::windows
