#include "platform/files/prefault.h"

#include "conversion/parallel.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace quillamy::files {

void populateInParallel(void *memory, std::size_t size, std::size_t threads)
{
#ifdef MADV_POPULATE_WRITE
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The shares are cut at the bounds of huge pages, so that no huge page is asked for twice.
    constexpr std::uintptr_t hugePage = std::uintptr_t {2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (start + size) & ~(pageSize - 1);
    if (end <= first || threads <= 1)
        return;
    const std::uintptr_t length = end - first;
    conversion::inParallel(threads, threads, [&](std::size_t part) {
        const auto bound = [&](std::size_t at) {
            if (at == 0)
                return first;
            if (at == threads)
                return end;
            const std::uintptr_t cut = first + conversion::partStart(length, threads, at);
            return std::min(end, std::max(first, cut & ~(hugePage - 1)));
        };
        const std::uintptr_t from = bound(part);
        const std::uintptr_t to = bound(part + 1);
        // A system without this advice (before Linux 5.14) refuses it, and the pages come later.
        if (to > from)
            (void)::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
    });
#else
    (void)memory;
    (void)size;
    (void)threads;
#endif
}

} // namespace quillamy::files
