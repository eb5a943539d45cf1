// lrc2txt's large blocks of memory in transparent huge pages.
//
// A large lyric file makes the conversion fill fresh tables and texts of several times its size,
// each a mapping of its own (see prepareMemory in lrc2txt.cpp), and with pages of 4 KiB taking and
// clearing those pages one fault at a time was a third of the whole run. The system gives huge
// pages only to memory that asks for them, so every block from a few megabytes on asks as soon as
// it is taken, before anything is written to it. The replacement is the executable's alone: the
// library that the tests link keeps the standard allocation. Sanitizer builds leave this file out
// (cli/CMakeLists.txt): a sanitizer's runtime defines these operators itself, to follow every
// block. Clang's ThreadSanitizer runtime is linked into the program whole, and its operators
// clash with these at link time; where a runtime's give way, these would hide from it which
// form gave a block back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The blocks that the C library maps apart.
constexpr std::size_t largeBlock = std::size_t {4} << 20;

void askForHugePages(void *memory, std::size_t size)
{
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    // The advice takes whole pages: those that the block covers from its first whole page on.
    const std::uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (start + size) & ~(pageSize - 1);
    // Where the system has no huge pages, nothing changes.
    if (end > first)
        (void)::madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
}

} // namespace

void *operator new(std::size_t size)
{
    for (;;) {
        if (void *memory = std::malloc(size == 0 ? 1 : size)) {
            if (size >= largeBlock)
                askForHugePages(memory, size);
            return memory;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

// Every other form that takes or gives back memory without a stricter alignment is replaced
// too, so that a block taken by one form and given back by another always meets the same
// allocator, whatever the standard library would give for the forms left out.
void *operator new[](std::size_t size)
{
    return ::operator new(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return ::operator new(size, std::nothrow);
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}
