#pragma once

// Work split over threads, for the stages of a large conversion. Standard C++ only.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

namespace quillamy::conversion {

// How a conversion may use the processors: the threads it may run at once, and the size of work
// (in characters of text or entries of a table) from which a stage is split over them. Smaller
// work, and any work with one thread, takes the single-threaded path. Both give the same result.
struct Parallelism
{
    std::size_t threads = 1;
    std::size_t splitFrom = std::size_t {1} << 22;
    // The system's way, where the program has one, to have it give the fresh pages of `size`
    // bytes from `memory` on, on up to `threads` threads, each its own share, without changing
    // what they hold. A table that one thread then fills in order (or clears, as a vector's
    // resize does) finds its pages there, instead of waiting for the system to clear each one
    // while the other threads are idle.
    void (*populate)(void *memory, std::size_t size, std::size_t threads) = nullptr;

    // Whether work of `size` is split.
    [[nodiscard]] bool splits(std::size_t size) const { return threads > 1 && size >= splitFrom; }

    // The room that the vector `table` holds beyond its size (reserved for what comes next),
    // given its pages on every thread.
    template<typename Table> void populateRoom(Table &table) const
    {
        const std::size_t room = table.capacity() - table.size();
        if (populate != nullptr && threads > 1 && room > 0)
            populate(table.data() + table.size(), room * sizeof(*table.data()), threads);
    }
};

// Every processor the system reports, for work as large as a few megabytes.
[[nodiscard]] inline Parallelism allProcessors()
{
    return {.threads = std::max(1u, std::thread::hardware_concurrency())};
}

namespace detail {

// Runs `task(context)` on the calling thread and on up to `helpers` threads that the program keeps
// for this, those of them that are free to start it before the caller is done with it, and
// returns when every one that started it is done. Several threads may call it at once. A child
// that fork() makes holds none of the kept threads, and may find the lock that guards them held
// by a thread that is not in it: it must not split work before it runs another program.
void runWithHelpers(std::size_t helpers, void (*task)(void *) noexcept, void *context);

} // namespace detail

// Calls `work(part)` for every part from 0 to `parts` - 1, on up to `threads` threads, the calling
// thread among them, and returns when all are done. Parts are taken in order as threads come free;
// a thread that comes too late for any part takes none.
template<typename Work> void inParallel(std::size_t threads, std::size_t parts, Work &&work)
{
    threads = std::min(threads, parts);
    if (threads <= 1) {
        for (std::size_t part = 0; part < parts; ++part)
            work(part);
        return;
    }
    std::atomic<std::size_t> next {0};
    // The first failure of any part, such as memory that runs out, stops the rest and is thrown
    // again on the calling thread.
    std::mutex failed;
    std::exception_ptr failure;
    auto run = [&] {
        try {
            for (std::size_t part = next++; part < parts; part = next++)
                work(part);
        } catch (...) {
            const std::lock_guard lock(failed);
            if (!failure)
                failure = std::current_exception();
            next = parts;
        }
    };
    // A system that gives no more threads (a limit on processes, on memory) leaves the work to
    // the threads there are and the calling one: fewer threads give the same result.
    detail::runWithHelpers(
        threads - 1, [](void *context) noexcept { (*static_cast<decltype(run) *>(context))(); },
        &run);
    if (failure)
        std::rethrow_exception(failure);
}

// The first index of part `part` when `size` items are cut into `parts` parts that differ in size
// by one at most.
[[nodiscard]] inline std::size_t partStart(std::size_t size, std::size_t parts, std::size_t part)
{
    return size / parts * part + std::min(part, size % parts);
}

} // namespace quillamy::conversion
