#pragma once

// The result file: its name from the lyric file's, and its bytes from the result text.

#include "conversion/workspace.h"
#include "platform/files/textcodec.h"

#include <string>
#include <string_view>

namespace quillamy::files {

// The lyric file's name without its directory and from its first "." on; a name without any "."
// is its own base name. "/a/b.c/song.lrc" gives "song", "a.b.lrc" gives "a", ".lrc" gives "".
[[nodiscard]] std::string getbasename(std::string_view path);

// What the result file holds: the result text and one more line end, in `encoding`, with no
// byte-order mark. An empty result text gives the two bytes CR LF.
[[nodiscard]] std::string resultfilebytes(std::u16string_view txtall,
                                          Encoding encoding = Encoding::gb18030);

// The same bytes, built straight from a converted workspace: each stored line's text is encoded
// once, however many times it stands in the result.
[[nodiscard]] std::string resultfilebytes(const conversion::Workspace &workspace,
                                          Encoding encoding = Encoding::gb18030);

} // namespace quillamy::files
