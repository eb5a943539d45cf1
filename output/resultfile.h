#pragma once

// The result file: its name from the lyric file's, and its bytes from the result text.

#include "conversion/workspace.h"
#include "platform/files/outcome.h"
#include "platform/files/textcodec.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quillamy::output {

// The lyric file's name without its directory and from its first "." on; a name without any "."
// is its own base name. "/a/b.c/song.lrc" gives "song", "a.b.lrc" gives "a", ".lrc" gives "".
[[nodiscard]] std::string getbasename(std::string_view path);

// Where the result of the lyric file at `lrcpath` goes in `directory`: its base name and ".txt".
[[nodiscard]] std::filesystem::path resultPath(const std::filesystem::path &directory,
                                               std::string_view lrcpath);
// The same with another extension, its dot included: ".srt" gives the subtitles' name.
[[nodiscard]] std::filesystem::path resultPath(const std::filesystem::path &directory,
                                               std::string_view lrcpath,
                                               std::string_view extension);

// What the result file holds: the result text and one more line end, in `encoding`, with no
// byte-order mark. An empty result text gives the two bytes CR LF.
[[nodiscard]] std::string resultFileBytes(std::u16string_view txtall,
                                          files::Encoding encoding = files::Encoding::gb18030);

// The same bytes, built straight from a converted workspace: those that writeResultFile hands on,
// gathered in memory.
[[nodiscard]] std::string resultFileBytes(const conversion::Workspace &workspace,
                                          files::Encoding encoding = files::Encoding::gb18030);

// Takes the bytes of a result file a piece at a time, in order. A failure ends the writing.
using ByteSink = std::function<files::Outcome<void>(std::string_view bytes)>;

// The bytes of `resultFileBytes(workspace, encoding)`, handed to `sink` in pieces of about a
// mebibyte as they are made, so that the whole result is never held at once. Gives the sink's
// first failure.
[[nodiscard]] files::Outcome<void> writeResultFile(const conversion::Workspace &workspace,
                                                   files::Encoding encoding, const ByteSink &sink);

} // namespace quillamy::output
