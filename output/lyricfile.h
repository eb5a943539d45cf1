#pragma once

// A lyric file from its bytes on disk to its text, and on to a converted workspace: the one road
// that the desktop program, lrc2txt and the benchmarks all take.

#include "conversion/workspace.h"
#include "platform/files/outcome.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillamy::output {

// The code page the user chose for a lyric file; none to read it in the code page its bytes show.
using ChosenCodePage = std::optional<files::CodePage>;

// The text of the lyric file at `path`, decoded in `codePage` or in the code page its bytes show;
// a large file in parts over the threads that `parallelism` allows. Only a regular file is read;
// `sizeLimit` is how far it may grow while it is read (files::readFile).
[[nodiscard]] files::Outcome<files::DecodedText>
readLyric(const std::filesystem::path &path, const ChosenCodePage &codePage = {},
          std::uint64_t sizeLimit = files::defaultSizeLimit,
          const conversion::Parallelism &parallelism = {});

// The same for a lyric file read from `descriptor` up to its end, such as standard input; what
// has no size of its own is read up to `sizeLimit` bytes.
[[nodiscard]] files::Outcome<files::DecodedText>
readLyricFrom(int descriptor, const ChosenCodePage &codePage = {},
              std::uint64_t sizeLimit = files::defaultSizeLimit,
              const conversion::Parallelism &parallelism = {});

// Decodes the bytes of a lyric file in `codePage` or in the code page they show; a large text in
// parts over the threads that `parallelism` allows.
[[nodiscard]] files::DecodedText decodeLyric(std::string_view bytes,
                                             const ChosenCodePage &codePage = {},
                                             const conversion::Parallelism &parallelism = {});

// Reads and decodes the lyric file at `path` and converts it in `workspace`, on the threads that
// the workspace's parallelism allows. Gives the code page the file was read in.
[[nodiscard]] files::Outcome<files::Encoding> convertLyric(conversion::Workspace &workspace,
                                                           const std::filesystem::path &path,
                                                           const ChosenCodePage &codePage = {});

// The number of the line, counted from 1 as the conversion splits lines, in which `position` of
// `text` stands: where a message finds what did not decode.
[[nodiscard]] std::size_t lineNumberAt(std::u16string_view text, std::size_t position);

} // namespace quillamy::output
