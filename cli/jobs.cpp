#include "cli/jobs.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace quillamy::cli {

void runInOrder(std::size_t threads, std::size_t slots,
                std::span<const std::vector<std::size_t>> chains,
                const std::function<void(std::size_t slot, std::size_t worker)> &work,
                const std::function<void(std::size_t slot)> &release)
{
    assert(threads > 0);
    threads = std::min(threads, chains.size());
    const auto inTurn = [&] {
        // One chain after another is the order of the slots only when each chain's slots are the
        // next ones; otherwise a slot waits for the slots before it.
        std::vector<bool> done(slots);
        std::size_t next = 0;
        for (const std::vector<std::size_t> &chain : chains) {
            for (const std::size_t slot : chain) {
                work(slot, 0);
                done[slot] = true;
                for (; next < slots && done[next]; ++next)
                    release(next);
            }
        }
        assert(next == slots);
    };
    if (threads <= 1) {
        inTurn();
        return;
    }
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<bool> done(slots);
    std::atomic<std::size_t> nextChain {0};
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads);
        // A system that runs out of threads leaves the chains to the workers already started,
        // or, without any, to this thread alone.
        try {
            for (std::size_t worker = 0; worker < threads; ++worker) {
                workers.emplace_back([&, worker] {
                    for (std::size_t chain = nextChain++; chain < chains.size();
                         chain = nextChain++) {
                        for (const std::size_t slot : chains[chain]) {
                            work(slot, worker);
                            const std::lock_guard lock(mutex);
                            done[slot] = true;
                            finished.notify_one();
                        }
                    }
                });
            }
        } catch (const std::system_error &) {
            if (workers.empty()) {
                inTurn();
                return;
            }
        }
        for (std::size_t slot = 0; slot < slots; ++slot) {
            {
                std::unique_lock lock(mutex);
                finished.wait(lock, [&] { return done[slot]; });
            }
            release(slot);
        }
    }
}

} // namespace quillamy::cli
