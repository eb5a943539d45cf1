#include "platform/files/replacingfile.h"

#include "platform/files/textfile.h"

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillamy::files {

namespace detail {

// The mask is read, not set and set back, which would race with other threads creating files
// meanwhile. Only where /proc is missing (a container or chroot without it) is it set and set
// back, to the strictest mask in between: a file another thread creates in that moment gets
// fewer permissions rather than more, and the files written here get theirs from this mode.
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(
                0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)));
    }
    // Once, so that no two threads set it at the same time and one takes the other's for the
    // process's.
    static const mode_t mask = [] {
        const mode_t given = ::umask(077);
        ::umask(given);
        return given;
    }();
    return static_cast<mode_t>(0666 & ~mask);
}

std::string hiddenName(const std::filesystem::path &directory)
{
    static constexpr std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::minstd_rand random(std::random_device {}());
    std::string name = ".quillamy-";
    for (int k = 0; k < 6; ++k)
        name.push_back(letters[random() % letters.size()]);
    return (directory / name).string();
}

} // namespace detail

namespace {

// How many hidden names are tried before a folder counts as full of them.
constexpr int nameAttempts = 100;

// How many bytes gather before the system is asked to start writing them back.
constexpr std::uint64_t writebackPiece = std::uint64_t {8} << 20;

// The path through which an unnamed file's descriptor is linked to a name.
std::string descriptorPath(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace

Outcome<ReplacingFile> ReplacingFile::open(const std::filesystem::path &path,
                                           Permissions permissions, detail::Temporary temporary)
{
    struct stat existing
    { };
    const bool replacing = ::stat(path.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        return failWith(EISDIR);
    // Only the permission bits of one's own file carry over: set-id bits never do. A link in
    // the place is what the rename replaces, not the file it points to, whose bits say nothing
    // of the new file.
    struct stat entry
    { };
    const bool link = ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    mode_t mode = replacing && !link && existing.st_uid == ::geteuid() ? (existing.st_mode & 0777)
                                                                       : detail::newFileMode();
    if (permissions == Permissions::keptReadable)
        mode |= S_IRUSR | S_IWUSR;
    ReplacingFile file(path, mode);
    if (temporary == detail::Temporary::unnamed) {
        // A file without a name until it is complete, where the file system allows it: nothing
        // is left behind, however the process ends while it writes. Its name comes through
        // /proc, without which it could not get one.
        file.descriptor_ =
            ::open(file.folder().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (file.descriptor_ >= 0 && ::access(descriptorPath(file.descriptor_).c_str(), F_OK) == 0)
            return file;
        if (file.descriptor_ >= 0)
            ::close(std::exchange(file.descriptor_, -1));
    }
    if (Outcome<void> created = file.createNamed(); !created)
        return tl::unexpected(created.error());
    return file;
}

ReplacingFile::ReplacingFile(std::filesystem::path path, mode_t mode)
    : path_(std::move(path)), mode_(mode)
{ }

ReplacingFile::ReplacingFile(ReplacingFile &&other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::exchange(other.temporary_, {})),
      removedOnSignal_(std::move(other.removedOnSignal_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      mode_(other.mode_),
      written_(other.written_),
      writtenBack_(other.writtenBack_)
{ }

ReplacingFile::~ReplacingFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

// The named way: a hidden file beside the result. Its name is guarded before the file exists.
Outcome<void> ReplacingFile::createNamed()
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::string name = detail::hiddenName(folder());
        const detail::RemovedOnSignal::Creating creating;
        removedOnSignal_.hold(name);
        const int descriptor =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor >= 0) {
            descriptor_ = descriptor;
            temporary_ = std::move(name);
            return {};
        }
        if (errno != EEXIST)
            return abandon(errno);
    }
    return abandon(EEXIST);
}

// The complete unnamed file gets a hidden name of its own, which the rename then moves.
Outcome<void> ReplacingFile::linkUnnamed()
{
    const std::string self = descriptorPath(descriptor_);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::string name = detail::hiddenName(folder());
        const detail::RemovedOnSignal::Creating creating;
        removedOnSignal_.hold(name);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = std::move(name);
            return {};
        }
        if (errno != EEXIST)
            return abandon(errno);
    }
    return abandon(EEXIST);
}

tl::unexpected<Failure> ReplacingFile::abandon(int error)
{
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
    if (!temporary_.empty())
        ::unlink(std::exchange(temporary_, {}).c_str());
    removedOnSignal_.release();
    return failWith(error);
}

Outcome<void> ReplacingFile::write(std::string_view bytes)
{
    assert(descriptor_ >= 0);
    if (Outcome<void> written = writeAll(descriptor_, bytes); !written)
        return abandon(written.error().error);
    written_ += bytes.size();
    // The system is asked to start writing what has gathered to the disk while more is written,
    // so that the sync of the commit finds little left to wait for. It only starts the writing;
    // a file system that cannot says so, and the sync does it all as before.
    if (written_ - writtenBack_ >= writebackPiece) {
        (void)::sync_file_range(descriptor_, static_cast<off_t>(writtenBack_),
                                static_cast<off_t>(written_ - writtenBack_), SYNC_FILE_RANGE_WRITE);
        writtenBack_ = written_;
    }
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
        if (Outcome<void> linked = linkUnnamed(); !linked)
            return linked;
    }
    if (::close(std::exchange(descriptor_, -1)) != 0)
        return abandon(errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        return abandon(errno);
    // Let go only after the rename: a signal in between finds no file of that name, which harms
    // nothing, where one before it would leave the temporary file behind.
    temporary_.clear();
    removedOnSignal_.release();
    // The new name is on the disk too; only a crash in the next moments could lose it.
    if (folderSync == FolderSync::now)
        syncFolder(folder());
    return {};
}

Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes,
                        Permissions permissions)
{
    return detail::writeFile(path, bytes, permissions, detail::Temporary::unnamed);
}

namespace detail {

Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes,
                        Permissions permissions, Temporary temporary)
{
    return ReplacingFile::open(path, permissions, temporary).and_then([&](ReplacingFile file) {
        return file.write(bytes).and_then([&] { return file.commit(); });
    });
}

} // namespace detail

} // namespace quillamy::files
