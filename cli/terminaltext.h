#pragma once

// Text meant for a terminal, with the control characters that names and lyrics may hold made
// visible.

#include <string>
#include <string_view>

namespace quillamy::cli {

// `text` with each control character (C0, DEL and the C1 controls U+0080 to U+009F in UTF-8)
// shown as \xNN, so that a name or a lyric cannot move the cursor, clear the screen or forge a
// line; line feeds stay as they are when `keepLineFeeds` is set.
[[nodiscard]] std::string shownOnTerminal(std::string_view text, bool keepLineFeeds);

} // namespace quillamy::cli
