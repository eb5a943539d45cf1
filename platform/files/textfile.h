#pragma once

// Reading a file whole, and the reasons of failed file operations. Replacing a file whole or not
// at all (writeFile, ReplacingFile) is in replacingfile.h, which comes with this header.

#include "conversion/parallel.h"
#include "platform/files/outcome.h"
#include "platform/files/replacingfile.h"
#include "platform/files/sizelimit.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillamy::files {

// The bytes of the regular file at `path`, read whole however large it is; one that grows while
// it is read fails once it has grown by more than `sizeLimit` bytes. A directory, a missing file, a
// FIFO, a device and a socket are failures with their reason; opening one never waits for a writer.
// A file as large as `parallelism` splits is read in parts at once, one a thread.
[[nodiscard]] Outcome<std::string> readFile(const std::filesystem::path &path,
                                            std::uint64_t sizeLimit = defaultSizeLimit,
                                            const conversion::Parallelism &parallelism = {});

// The first bytes of the regular file at `path`, at most `count` of them: for small files that a
// large one must not stall, such as the settings file.
[[nodiscard]] Outcome<std::string> readFileStart(const std::filesystem::path &path,
                                                 std::size_t count);

// Everything that can still be read from `descriptor`, up to its end: the rest of a regular file
// as readFile reads it, or at most `sizeLimit` bytes of anything else.
[[nodiscard]] Outcome<std::string> readAll(int descriptor,
                                           std::uint64_t sizeLimit = defaultSizeLimit);

// Writes all of `bytes` to `descriptor`, however many calls it takes.
[[nodiscard]] Outcome<void> writeAll(int descriptor, std::string_view bytes);

// The reason for a failed file operation, in the user's words (Simplified Chinese).
[[nodiscard]] std::string describeError(int error);

// A failure for the system's error number `error`.
[[nodiscard]] inline tl::unexpected<Failure> failWith(int error)
{
    return fail(describeError(error), error);
}

} // namespace quillamy::files
