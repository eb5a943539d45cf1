#pragma once

// Reading a file whole, and replacing a file whole or not at all.

#include "conversion/parallel.h"
#include "platform/files/outcome.h"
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

// What a replaced file's permissions become. A file owned by someone else, or a new one, gets
// the usual permissions instead; the set-user-ID, set-group-ID and sticky bits never carry over.
enum class Permissions {
    kept, // those of the replaced file
    keptReadable, // those of the replaced file, with reading and writing for its owner added
};

// Writes `bytes` to a new file beside `path` and renames it into place, so that a failure leaves
// an older file at `path` as it was and never leaves a file written half. The new file has no
// name until it is complete where the file system allows (nothing is left even when the process
// is killed), and a name that an interrupt, termination or hang-up signal removes elsewhere. The
// folder is synced after the rename, so that the new name survives a power cut.
[[nodiscard]] Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes,
                                      Permissions permissions = Permissions::kept);

namespace detail {

enum class Temporary {
    unnamed, // O_TMPFILE, linked in when complete; the named kind where it is not available
    named, // a hidden file beside the result, removed on failure and on a signal
};

// writeFile with the kind of temporary file chosen, so that tests can try both.
[[nodiscard]] Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes,
                                      Permissions permissions, Temporary temporary);

} // namespace detail

// The reason for a failed file operation, in the user's words (Simplified Chinese).
[[nodiscard]] std::string describeError(int error);

namespace detail {
// What a new file's permissions would be: read and write for all, less the process's creation
// mask.
[[nodiscard]] mode_t newFileMode();
// A short hidden name of its own in `directory` for a file being written, so that a file name
// near the system's limit still fits beside it.
[[nodiscard]] std::string hiddenName(const std::filesystem::path &directory);
} // namespace detail

// A failure for the system's error number `error`.
[[nodiscard]] inline tl::unexpected<Failure> failWith(int error)
{
    return fail(describeError(error), error);
}

} // namespace quillamy::files
