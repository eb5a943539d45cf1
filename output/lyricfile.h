#pragma once

// A lyric file from its bytes on disk to its text, and on to a converted workspace: the one road
// that the desktop program, lrc2txt and the benchmarks all take.

#include "conversion/workspace.h"
#include "platform/files/outcome.h"
#include "platform/files/textcodec.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillamy::output {

// The text of the lyric file at `path`, decoded in the code page its bytes show.
// A large file is decoded in parts over the threads that `parallelism` allows.
[[nodiscard]] files::Outcome<files::DecodedText>
readLyric(const std::filesystem::path &path, const conversion::Parallelism &parallelism = {});

// The same for a lyric file read from `descriptor` up to its end, such as standard input.
[[nodiscard]] files::Outcome<files::DecodedText> readLyricFrom(int descriptor);

// Decodes the bytes of a lyric file in the code page they show.
[[nodiscard]] files::DecodedText decodeLyric(std::string_view bytes,
                                             const conversion::Parallelism &parallelism = {});

// Reads and decodes the lyric file at `path` and converts it in `workspace`, on the threads that
// the workspace's parallelism allows. Gives the code page the file was read in.
[[nodiscard]] files::Outcome<files::Encoding> convertLyric(conversion::Workspace &workspace,
                                                           const std::filesystem::path &path);

} // namespace quillamy::output
