#pragma once

// Replacing a file whole or not at all: with its bytes written a piece at a time, or all at once.

#include "platform/files/outcome.h"
#include "platform/files/removedonsignal.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillamy::files {

// Whether a commit syncs the folder that holds the new name itself, or leaves that to its caller,
// which can then sync a folder once for many files put in place there.
enum class FolderSync { now, byCaller };

// Syncs the folder `directory`, so that the names put in place there last are on the disk. A
// folder that cannot be opened or synced is left as it is: the files stand all the same.
void syncFolder(const std::filesystem::path &directory);

// What a replaced file's permissions become. A file owned by someone else, or a new one, gets
// the usual permissions instead; the set-user-ID, set-group-ID and sticky bits never carry over.
enum class Permissions {
    kept, // those of the replaced file
    keptReadable, // those of the replaced file, with reading and writing for its owner added
};

namespace detail {

enum class Temporary {
    unnamed, // O_TMPFILE, linked in when complete; the named kind where it is not available
    named, // a hidden file beside the result, removed on failure and on a signal
};

} // namespace detail

// A new file beside `path`, written piece by piece and put in place by `commit`: synced, renamed
// over `path` and its folder synced, so that after a crash `path` holds either its old bytes or
// all the new ones. Until then `path` stays as it was. The new file has no name until it is
// complete where the file system allows it (nothing is left even when the process is killed);
// elsewhere it has a hidden name, which a failure, a ReplacingFile dropped uncommitted and an
// interrupt, termination or hang-up signal remove. Any number of them may be open at once, on any
// threads.
class ReplacingFile
{
public:
    // `temporary` is for tests, which try both kinds.
    [[nodiscard]] static Outcome<ReplacingFile>
    open(const std::filesystem::path &path, Permissions permissions = Permissions::kept,
         detail::Temporary temporary = detail::Temporary::unnamed);

    ReplacingFile(ReplacingFile &&other) noexcept;
    ReplacingFile &operator=(ReplacingFile &&) = delete;
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;
    ~ReplacingFile();

    // Appends `bytes` to the new file.
    [[nodiscard]] Outcome<void> write(std::string_view bytes);
    // Puts the new file in place of `path`. Whatever fails, `path` is as it was before.
    [[nodiscard]] Outcome<void> commit(FolderSync folderSync = FolderSync::now);
    // The folder that holds the file.
    [[nodiscard]] std::filesystem::path folder() const;

private:
    ReplacingFile(std::filesystem::path path, mode_t mode);
    [[nodiscard]] Outcome<void> createNamed();
    [[nodiscard]] Outcome<void> linkUnnamed();
    tl::unexpected<Failure> abandon(int error);

    std::filesystem::path path_;
    std::string temporary_; // the new file's name; empty while it has none, and once it is gone
    // Holds the new file's name from just before the file takes it until the rename or removal.
    detail::RemovedOnSignal removedOnSignal_;
    int descriptor_ = -1;
    mode_t mode_; // the permissions the file is given
    // Bytes written so far, and how many of them the system was asked to write back already.
    std::uint64_t written_ = 0;
    std::uint64_t writtenBack_ = 0;
};

// Writes `bytes` to a new file beside `path` and puts it in place, as a ReplacingFile written in
// one piece and committed: a failure leaves an older file at `path` as it was and never leaves a
// file written half.
[[nodiscard]] Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes,
                                      Permissions permissions = Permissions::kept);

namespace detail {

// writeFile with the kind of temporary file chosen, so that tests can try both.
[[nodiscard]] Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes,
                                      Permissions permissions, Temporary temporary);

// What a new file's permissions would be: read and write for all, less the process's creation
// mask.
[[nodiscard]] mode_t newFileMode();
// A short hidden name of its own in `directory` for a file being written, so that a file name
// near the system's limit still fits beside it.
[[nodiscard]] std::string hiddenName(const std::filesystem::path &directory);

} // namespace detail

} // namespace quillamy::files
