#pragma once

// Replacing a file whole or not at all, with its bytes written a piece at a time.

#include "platform/files/outcome.h"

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

// A new file beside `path`, written piece by piece and put in place by `commit`: synced, renamed
// over `path` and its folder synced, so that after a crash `path` holds either its old bytes or
// all the new ones. Until then `path` stays as it was; a ReplacingFile dropped uncommitted removes
// its new file. A file that is replaced keeps its permissions.
class ReplacingFile
{
public:
    [[nodiscard]] static Outcome<ReplacingFile> open(const std::filesystem::path &path);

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
    ReplacingFile(std::filesystem::path path, std::string temporary, int descriptor, mode_t mode);
    tl::unexpected<Failure> abandon(int error);

    std::filesystem::path path_;
    std::string temporary_; // empty once the new file is in place or removed
    int descriptor_;
    mode_t mode_; // the permissions the file is given
};

} // namespace quillamy::files
