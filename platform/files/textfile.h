#pragma once

// Reading a file whole, and replacing a file whole or not at all.

#include "platform/files/outcome.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillamy::files {

// The bytes of the regular file at `path`; a directory or a missing file is a failure with its
// reason.
[[nodiscard]] Outcome<std::string> readFile(const std::filesystem::path &path);

// Everything that can still be read from `descriptor`, up to its end.
[[nodiscard]] Outcome<std::string> readAll(int descriptor);

// Writes all of `bytes` to `descriptor`, however many calls it takes.
[[nodiscard]] Outcome<void> writeAll(int descriptor, std::string_view bytes);

// Writes `bytes` to a new file beside `path` and renames it into place, so that a failure leaves
// an older file at `path` as it was and never leaves a file written half. A file that is
// replaced keeps its permissions.
[[nodiscard]] Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes);

// The reason for a failed file operation, in the user's words (Simplified Chinese).
[[nodiscard]] std::string describeError(int error);

namespace detail {
// What a new file's permissions would be: read and write for all, less the process's creation
// mask.
[[nodiscard]] mode_t newFileMode();
} // namespace detail

// A failure for the system's error number `error`.
[[nodiscard]] inline tl::unexpected<Failure> failWith(int error)
{
    return fail(describeError(error), error);
}

} // namespace quillamy::files
