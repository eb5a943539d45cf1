// A library to preload into a program (LD_PRELOAD) so that it meets a file system without unnamed
// temporary files, such as vfat or some network file systems: every open with O_TMPFILE fails with
// EOPNOTSUPP, and the program takes its named way.
//
// With NOTMPFILE_STALL_DIR naming a folder (as its canonical path), writing to a regular file in
// that folder also stalls as a hung disk does: a write to an empty file there puts down at most
// 64 KiB, and a write to one that holds bytes already never returns. A test can then wait for a
// file's first bytes and send its signal while the program is, without doubt, in the middle of
// writing it.

// The fortified open of the C library's headers is an inline function, which would clash with
// the ones defined here.
#undef _FORTIFY_SOURCE

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The C library's own function `name`, looked up the first time it is needed: a program may open
// files before this library's constructors have run.
template<typename Function> Function real(std::atomic<Function> &cache, const char *name)
{
    Function function = cache.load(std::memory_order_relaxed);
    if (function == nullptr) {
        function = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
        cache.store(function, std::memory_order_relaxed);
    }
    return function;
}

bool unnamed(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode argument, present when the flags create a file.
mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || unnamed(flags) ? static_cast<mode_t>(va_arg(arguments, int))
                                                    : 0;
}

using Open = int (*)(const char *, int, ...);
using OpenAt = int (*)(int, const char *, int, ...);
using Write = ssize_t (*)(int, const void *, size_t);

std::atomic<Open> realOpen {nullptr};
std::atomic<Open> realOpen64 {nullptr};
std::atomic<OpenAt> realOpenAt {nullptr};
std::atomic<OpenAt> realOpenAt64 {nullptr};
std::atomic<Write> realWrite {nullptr};

constexpr size_t firstWriteLimit = 64 * 1024;

// The size of `descriptor` when it is a regular file in the stalling folder; -1 otherwise.
off_t sizeInStallingFolder(int descriptor)
{
    const char *folder = std::getenv("NOTMPFILE_STALL_DIR");
    if (folder == nullptr || *folder == '\0')
        return -1;
    struct stat status
    { };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return -1;
    target[length] = '\0';
    char *slash = std::strrchr(target, '/');
    if (slash == nullptr)
        return -1;
    *slash = '\0';
    return std::strcmp(target, folder) == 0 ? status.st_size : -1;
}

} // namespace

extern "C" {

int open(const char *file, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (unnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(realOpen, "open")(file, flags, mode);
}

int open64(const char *file, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (unnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(realOpen64, "open64")(file, flags, mode);
}

int openat(int directory, const char *file, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (unnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(realOpenAt, "openat")(directory, file, flags, mode);
}

int openat64(int directory, const char *file, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (unnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(realOpenAt64, "openat64")(directory, file, flags, mode);
}

ssize_t write(int descriptor, const void *bytes, size_t count)
{
    const off_t size = sizeInStallingFolder(descriptor);
    if (size > 0) {
        // Until a signal ends the process.
        for (;;)
            ::pause();
    }
    if (size == 0 && count > firstWriteLimit)
        count = firstWriteLimit;
    return real(realWrite, "write")(descriptor, bytes, count);
}

} // extern "C"
