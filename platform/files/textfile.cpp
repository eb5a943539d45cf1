#include "platform/files/textfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillamy::files {

namespace {

// Closes a file descriptor with its owner.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : value_(descriptor) { }
    ~Descriptor()
    {
        if (value_ >= 0)
            ::close(value_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    [[nodiscard]] int get() const { return value_; }
    // Closes now, so that a failure to close (a full disk on some file systems) can be told.
    [[nodiscard]] bool close()
    {
        const int descriptor = value_;
        value_ = -1;
        return ::close(descriptor) == 0;
    }

private:
    int value_;
};

} // namespace

namespace detail {

// The mask is read, not set and set back, which would race with other threads creating files
// meanwhile.
mode_t newFileMode()
{
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    }
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace detail

std::string describeError(int error)
{
    switch (error) {
    case ENOENT:
        return "文件或目录不存在";
    case EACCES:
    case EPERM:
        return "没有访问权限";
    case ENOSPC:
        return "磁盘空间不足";
    case EDQUOT:
        return "超出磁盘配额";
    case EROFS:
        return "文件系统只读";
    case EISDIR:
        return "这是一个目录，不是文件";
    case ENOTDIR:
        return "路径中有一段不是目录";
    case ENAMETOOLONG:
        return "路径太长";
    case EIO:
        return "读写设备出错";
    case EFBIG:
        return "文件太大";
    case EMFILE:
    case ENFILE:
        return "打开的文件太多";
    default:
        return std::strerror(error);
    }
}

namespace {

Outcome<void> readRest(int descriptor, std::string &bytes)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            return {};
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return failWith(errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace

Outcome<std::string> readAll(int descriptor)
{
    std::string bytes;
    return readRest(descriptor, bytes).map([&bytes] { return std::move(bytes); });
}

Outcome<void> writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failWith(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Outcome<std::string> readFile(const std::filesystem::path &path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return failWith(errno);
    struct stat status
    { };
    if (::fstat(file.get(), &status) != 0)
        return failWith(errno);
    if (S_ISDIR(status.st_mode))
        return failWith(EISDIR);
    std::string bytes;
    if (S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    return readRest(file.get(), bytes).map([&bytes] { return std::move(bytes); });
}

Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes)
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

    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return failWith(errno);
    const auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        return failWith(error);
    };
    if (Outcome<void> written = writeAll(file.get(), bytes); !written)
        return abandon(written.error().error);
    // A replaced file keeps its permissions, a new one gets the usual ones. File systems that keep
    // no permissions (some network and FUSE ones) refuse, which harms nothing.
    (void)::fchmod(file.get(), replacing ? (existing.st_mode & 07777) : detail::newFileMode());
    // The bytes are on the disk before the name moves to them; a file system that cannot sync
    // says so with EINVAL, and the write stands.
    if (::fsync(file.get()) != 0 && errno != EINVAL)
        return abandon(errno);
    if (!file.close())
        return abandon(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return abandon(errno);
    return {};
}

} // namespace quillamy::files
