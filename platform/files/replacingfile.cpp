#include "platform/files/replacingfile.h"

#include "platform/files/textfile.h"

#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillamy::files {

Outcome<ReplacingFile> ReplacingFile::open(const std::filesystem::path &path)
{
    const std::filesystem::path directory =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // A short name of its own, so that a file name near the system's limit still fits.
    std::string temporary = (directory / ".quillamy-XXXXXX").string();
    struct stat existing
    { };
    const bool replacing = ::stat(path.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        return failWith(EISDIR);
    // Only the permission bits of one's own file carry over: set-id bits never do.
    const mode_t mode = replacing && existing.st_uid == ::geteuid() ? (existing.st_mode & 0777)
                                                                    : detail::newFileMode();
    // A file without a name until it is complete, where the file system allows it: nothing is
    // left behind, however the process ends while it writes.
    const int unnamed = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0)
        return ReplacingFile(path, std::string(), unnamed, mode);
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return failWith(errno);
    return ReplacingFile(path, std::move(temporary), descriptor, mode);
}

ReplacingFile::ReplacingFile(std::filesystem::path path, std::string temporary, int descriptor,
                             mode_t mode)
    : path_(std::move(path)), temporary_(std::move(temporary)), descriptor_(descriptor), mode_(mode)
{ }

ReplacingFile::ReplacingFile(ReplacingFile &&other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::exchange(other.temporary_, {})),
      descriptor_(std::exchange(other.descriptor_, -1)),
      mode_(other.mode_)
{ }

ReplacingFile::~ReplacingFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

tl::unexpected<Failure> ReplacingFile::abandon(int error)
{
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
    if (!temporary_.empty())
        ::unlink(std::exchange(temporary_, {}).c_str());
    return failWith(error);
}

Outcome<void> ReplacingFile::write(std::string_view bytes)
{
    assert(descriptor_ >= 0);
    if (Outcome<void> written = writeAll(descriptor_, bytes); !written)
        return abandon(written.error().error);
    return {};
}

void syncFolder(const std::filesystem::path &directory)
{
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

std::filesystem::path ReplacingFile::folder() const
{
    return path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
}

Outcome<void> ReplacingFile::commit(FolderSync folderSync)
{
    assert(descriptor_ >= 0);
    // File systems that keep no permissions (some network and FUSE ones) refuse, which harms
    // nothing.
    (void)::fchmod(descriptor_, mode_);
    // The bytes are on the disk before the name moves to them; a file system that cannot sync
    // says so with EINVAL, and the write stands.
    if (::fsync(descriptor_) != 0 && errno != EINVAL)
        return abandon(errno);
    if (temporary_.empty()) {
        // The complete unnamed file gets a hidden name of its own, which the rename then moves.
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
        for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
            std::string name = detail::hiddenName(folder());
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                temporary_ = std::move(name);
            else if (errno != EEXIST)
                return abandon(errno);
        }
        if (temporary_.empty())
            return abandon(EEXIST);
    }
    if (::close(std::exchange(descriptor_, -1)) != 0)
        return abandon(errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        return abandon(errno);
    temporary_.clear();
    // The new name is on the disk too; only a crash in the next moments could lose it.
    if (folderSync == FolderSync::now)
        syncFolder(folder());
    return {};
}

} // namespace quillamy::files
