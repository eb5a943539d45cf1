#include "platform/files/textfile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    Descriptor(Descriptor &&other) noexcept : value_(std::exchange(other.value_, -1)) { }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor &operator=(Descriptor &&) = delete;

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
    case ELOOP:
        return "符号链接的层次太多，可能绕成了一个圈";
    case EPIPE:
        return "管道的另一端已经关闭";
    case EBADF:
        return "文件描述符无效";
    case EINVAL:
        return "参数无效，这种文件或文件系统不支持此操作";
    case ETXTBSY:
        return "文件正被作为程序运行，不能写入";
    case EAGAIN:
        return "暂时无法读写，请稍后再试";
    case ENXIO:
        return "没有这个设备或地址（也许是一个套接字）";
    case ENODEV:
        return "没有这个设备";
    case EBUSY:
        return "设备或资源正忙";
    case EEXIST:
        return "文件已存在";
    case ENOTEMPTY:
        return "目录不是空的";
    case EXDEV:
        return "不能跨文件系统移动";
    case ENOMEM:
        return "内存不足";
    case EINTR:
        return "操作被信号打断";
    case EOPNOTSUPP:
        return "不支持此操作";
    case ESTALE:
        return "网络文件的句柄已失效";
    case ETIMEDOUT:
        return "操作超时";
    case EOVERFLOW:
        return "文件太大，无法处理";
    default:
        return "系统错误（错误号 " + std::to_string(error) + "）";
    }
}

namespace {

// What is not a regular file, in the words of a failure; nothing for a regular file.
std::optional<std::string> notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return describeError(EISDIR);
    if (S_ISFIFO(mode))
        return "这是一个命名管道（FIFO），不是普通文件";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "这是一个设备，不是普通文件";
    if (S_ISSOCK(mode))
        return "这是一个套接字，不是普通文件";
    return "这不是普通文件";
}

std::string beyondLimit(std::uint64_t limit, bool growing)
{
    return (growing ? "文件在读取时仍在变大，超过了 " : "内容超过了 ") + std::to_string(limit) +
        " 字节的上限";
}

// Reads `descriptor` to its end onto `bytes`, failing once more than `limit` bytes were read.
Outcome<void> readRest(int descriptor, std::string &bytes, std::uint64_t limit, bool growing)
{
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count == 0)
            return {};
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return failWith(errno);
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
        if (bytes.size() > limit)
            return fail(beyondLimit(limit, growing), EFBIG);
    }
}

// How many bytes a regular file of `size` bytes may give before its growth passes `limit`.
std::uint64_t growthLimit(std::uint64_t size, std::uint64_t limit)
{
    return size > std::numeric_limits<std::uint64_t>::max() - limit
        ? std::numeric_limits<std::uint64_t>::max()
        : size + limit;
}

// Reads a descriptor whose status is `status`: a regular file whole, and as it grows up to `limit`
// bytes beyond its size; anything else up to `limit` bytes.
Outcome<std::string> readKnown(int descriptor, const struct stat &status, std::uint64_t limit)
{
    std::string bytes;
    const bool regular = S_ISREG(status.st_mode);
    if (regular && status.st_size > 0) {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        bytes.reserve(static_cast<std::size_t>(size));
        limit = growthLimit(size, limit);
    }
    return readRest(descriptor, bytes, limit, regular).map([&bytes] { return std::move(bytes); });
}

// The first `size` bytes of the regular file `descriptor` into `bytes`, in parts at once on
// `threads` threads. False when the file ended sooner: it shrank while it was read.
Outcome<bool> readKnownInParts(int descriptor, std::string &bytes, std::size_t size,
                               std::size_t threads)
{
    bytes.resize(size);
    std::atomic<int> failure {0};
    std::atomic<bool> shorter {false};
    conversion::inParallel(threads, threads, [&](std::size_t part) {
        std::size_t at = conversion::partStart(size, threads, part);
        const std::size_t end = conversion::partStart(size, threads, part + 1);
        while (at < end) {
            const ssize_t got =
                ::pread(descriptor, bytes.data() + at, end - at, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                failure = errno;
                return;
            }
            if (got == 0) {
                shorter = true;
                return;
            }
            at += static_cast<std::size_t>(got);
        }
    });
    if (failure != 0)
        return failWith(failure);
    return !shorter;
}

// `path` opened for reading without waiting for a FIFO's writer, and its status; a failure when
// it is no regular file.
Outcome<Descriptor> openRegular(const std::filesystem::path &path, struct stat &status)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return failWith(errno);
    if (::fstat(file.get(), &status) != 0)
        return failWith(errno);
    if (const std::optional<std::string> what = notRegular(status.st_mode))
        return fail(*what);
    return file;
}

} // namespace

Outcome<std::string> readAll(int descriptor, std::uint64_t sizeLimit)
{
    struct stat status
    { };
    if (::fstat(descriptor, &status) != 0)
        return failWith(errno);
    if (S_ISDIR(status.st_mode))
        return failWith(EISDIR);
    // A regular file that is read from its middle has only its rest still to come.
    if (S_ISREG(status.st_mode)) {
        const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
        if (position > 0)
            status.st_size = std::max<off_t>(0, status.st_size - position);
    }
    return readKnown(descriptor, status, sizeLimit);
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

Outcome<std::string> readFile(const std::filesystem::path &path, std::uint64_t sizeLimit,
                              const conversion::Parallelism &parallelism)
{
    struct stat status
    { };
    return openRegular(path, status).and_then([&](Descriptor file) -> Outcome<std::string> {
        const auto size = static_cast<std::uint64_t>(std::max<off_t>(0, status.st_size));
        if (!parallelism.splits(size) || size > std::numeric_limits<std::size_t>::max())
            return readKnown(file.get(), status, sizeLimit);
        std::string bytes;
        const Outcome<bool> whole = readKnownInParts(file.get(), bytes, size, parallelism.threads);
        if (!whole)
            return tl::unexpected(whole.error());
        if (!*whole) {
            // A file that shrank is read again from its start, one piece after the other.
            if (::lseek(file.get(), 0, SEEK_SET) < 0)
                return failWith(errno);
            return readKnown(file.get(), status, sizeLimit);
        }
        // What the file grew by while it was read.
        if (::lseek(file.get(), static_cast<off_t>(size), SEEK_SET) < 0)
            return failWith(errno);
        return readRest(file.get(), bytes, growthLimit(size, sizeLimit), true).map([&bytes] {
            return std::move(bytes);
        });
    });
}

Outcome<std::string> readFileStart(const std::filesystem::path &path, std::size_t count)
{
    struct stat status
    { };
    return openRegular(path, status).and_then([&](Descriptor file) -> Outcome<std::string> {
        std::string bytes(count, '\0');
        std::size_t filled = 0;
        while (filled < count) {
            const ssize_t got = ::read(file.get(), bytes.data() + filled, count - filled);
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return failWith(errno);
            }
            filled += static_cast<std::size_t>(got);
        }
        bytes.resize(filled);
        return bytes;
    });
}

namespace {

// The temporary file that a signal must not leave behind, while one is written under a name.
std::atomic<const char *> pendingTemporary {nullptr};
static_assert(std::atomic<const char *>::is_always_lock_free);

extern "C" void removeTemporaryAndRaise(int signal)
{
    if (const char *name = pendingTemporary.exchange(nullptr))
        (void)::unlink(name);
    // The handler was reset on entry; the signal, held back until it returns, then does what it
    // would have done without it.
    (void)::raise(signal);
}

// The signals that end a process by default and that a user or the system sends to end it.
constexpr std::array endingSignals {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

// While it lives, the signals above remove `name` before they end the process. Signals that the
// program handles or ignores itself are left to it.
class RemovedOnSignal
{
public:
    explicit RemovedOnSignal(const std::string &name)
    {
        const char *expected = nullptr;
        // Another thread's write is guarded already; this one goes unguarded rather than wait.
        if (!pendingTemporary.compare_exchange_strong(expected, name.c_str()))
            return;
        owner_ = true;
        struct sigaction action
        { };
        action.sa_handler = removeTemporaryAndRaise;
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        sigemptyset(&action.sa_mask);
        for (std::size_t k = 0; k < endingSignals.size(); ++k) {
            struct sigaction current
            { };
            installed_[k] = ::sigaction(endingSignals[k], nullptr, &current) == 0 &&
                current.sa_handler == SIG_DFL && (current.sa_flags & SA_SIGINFO) == 0 &&
                ::sigaction(endingSignals[k], &action, nullptr) == 0;
        }
    }
    ~RemovedOnSignal()
    {
        if (!owner_)
            return;
        struct sigaction standard
        { };
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        for (std::size_t k = 0; k < endingSignals.size(); ++k) {
            if (installed_[k])
                (void)::sigaction(endingSignals[k], &standard, nullptr);
        }
        pendingTemporary.store(nullptr);
    }
    RemovedOnSignal(const RemovedOnSignal &) = delete;
    RemovedOnSignal &operator=(const RemovedOnSignal &) = delete;

private:
    bool owner_ = false;
    std::array<bool, endingSignals.size()> installed_ {};
};

// Syncs the folder, so that a rename in it survives a power cut. A file system that cannot sync a
// folder says so with EINVAL, and the rename stands.
Outcome<void> syncDirectory(const std::filesystem::path &directory)
{
    Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return {};
    if (::fsync(folder.get()) != 0 && errno != EINVAL)
        return failWith(errno);
    return {};
}

struct Target
{
    std::filesystem::path path;
    std::filesystem::path directory;
    mode_t mode = 0;
};

// Writes `bytes` to `file`, gives it `mode`, syncs and closes it.
Outcome<void> fill(Descriptor &file, std::string_view bytes, mode_t mode)
{
    if (Outcome<void> written = writeAll(file.get(), bytes); !written)
        return written;
    // File systems that keep no permissions (some network and FUSE ones) refuse, which harms
    // nothing.
    (void)::fchmod(file.get(), mode);
    // The bytes are on the disk before the name moves to them; a file system that cannot sync
    // says so with EINVAL, and the write stands.
    if (::fsync(file.get()) != 0 && errno != EINVAL)
        return failWith(errno);
    if (!file.close())
        return failWith(errno);
    return {};
}

// Renames the complete temporary file into place, then syncs the folder.
Outcome<void> moveIntoPlace(const std::string &temporary, const Target &target)
{
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failWith(error);
    }
    return syncDirectory(target.directory);
}

// The named way: a hidden file beside the target, removed on failure and on a signal.
Outcome<void> writeNamed(const Target &target, std::string_view bytes)
{
    std::string temporary = (target.directory / ".quillamy-XXXXXX").string();
    const RemovedOnSignal guard(temporary);
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return failWith(errno);
    if (Outcome<void> filled = fill(file, bytes, target.mode); !filled) {
        ::unlink(temporary.c_str());
        return filled;
    }
    return moveIntoPlace(temporary, target);
}

enum class Unnamed { written, unavailable };

// The unnamed way: the file has a name only from its completion to its rename. Unavailable when
// the file system (or a missing /proc) does not allow it; the named way is then taken.
Outcome<Unnamed> writeUnnamed(const Target &target, std::string_view bytes)
{
    Descriptor file(::open(target.directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return Unnamed::unavailable;
    if (Outcome<void> written = writeAll(file.get(), bytes); !written)
        return tl::unexpected(written.error());
    (void)::fchmod(file.get(), target.mode);
    if (::fsync(file.get()) != 0 && errno != EINVAL)
        return failWith(errno);
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = detail::hiddenName(target.directory);
        const RemovedOnSignal guard(temporary);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return Unnamed::unavailable;
        }
        if (!file.close()) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return failWith(error);
        }
        return moveIntoPlace(temporary, target).map([] { return Unnamed::written; });
    }
    return Unnamed::unavailable;
}

} // namespace

Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes,
                        Permissions permissions)
{
    return detail::writeFile(path, bytes, permissions, detail::Temporary::unnamed);
}

namespace detail {

Outcome<void> writeFile(const std::filesystem::path &path, std::string_view bytes,
                        Permissions permissions, Temporary temporary)
{
    Target target {path, path.has_parent_path() ? path.parent_path() : std::filesystem::path("."),
                   newFileMode()};
    struct stat existing
    { };
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return failWith(EISDIR);
        // Only the permission bits of one's own file carry over.
        if (existing.st_uid == ::geteuid())
            target.mode = existing.st_mode & 0777;
    }
    if (permissions == Permissions::keptReadable)
        target.mode |= S_IRUSR | S_IWUSR;
    if (temporary == Temporary::unnamed) {
        const Outcome<Unnamed> written = writeUnnamed(target, bytes);
        if (!written)
            return tl::unexpected(written.error());
        if (*written == Unnamed::written)
            return {};
    }
    return writeNamed(target, bytes);
}

} // namespace detail

} // namespace quillamy::files
