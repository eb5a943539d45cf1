#include "platform/files/textfile.h"

#include "conversion/parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <optional>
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

private:
    int value_;
};

} // namespace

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
    std::atomic<int> failure {0};
    std::atomic<bool> shorter {false};
    std::exception_ptr thrown;
    // The bytes are sized without being filled: each thread's reading is the first touch of its
    // part's pages, which the system gives on every thread at once. What was not read whole is
    // not kept.
    bytes.resize_and_overwrite(size, [&](char *room, std::size_t) noexcept {
        try {
            conversion::inParallel(threads, threads, [&](std::size_t part) {
                std::size_t at = conversion::partStart(size, threads, part);
                const std::size_t end = conversion::partStart(size, threads, part + 1);
                while (at < end) {
                    const ssize_t got =
                        ::pread(descriptor, room + at, end - at, static_cast<off_t>(at));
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
        } catch (...) {
            thrown = std::current_exception();
        }
        return thrown || failure != 0 || shorter ? std::size_t {0} : size;
    });
    if (thrown)
        std::rethrow_exception(thrown);
    if (failure != 0)
        return failWith(failure);
    return !shorter;
}

// `path` opened for reading without waiting for a FIFO's writer, and its status; a failure when
// it is no regular file.
Outcome<Descriptor> openRegular(const std::filesystem::path &path, struct stat &status)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all: it is told for what it is.
        if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
            return fail(*notRegular(status.st_mode));
        return failWith(error);
    }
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

} // namespace quillamy::files
