// The threads kept for work split over threads (parallel.h). A thread that the system starts anew
// may wait milliseconds for a processor, one scheduler tick or more on a virtual machine, while
// its caller goes on alone; a kept thread that sleeps is woken in a fraction of that.

#include "conversion/parallel.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quillamy::conversion::detail {

namespace {

class Helpers
{
public:
    void run(std::size_t helpers, void (*task)(void *) noexcept, void *context)
    {
        Call call {.task = task, .context = context, .wanted = helpers};
        bool noted = false;
        std::size_t woken = 0;
        std::size_t missing = 0;
        try {
            const std::lock_guard lock(mutex_);
            calls_.push_back(&call);
            noted = true;
            // Threads that sleep and are not woken for another call yet.
            woken = std::min(helpers, idle_ > wakeups_ ? idle_ - wakeups_ : 0);
            wakeups_ += woken;
            missing = std::min(helpers - woken, mostThreads - threads_);
            threads_ += missing;
        } catch (...) {
            // No room to note the call: the caller does it alone.
        }
        for (std::size_t helper = 0; helper < woken; ++helper)
            work_.notify_one();
        // Threads that are missing are started for this call and the next ones, as many as the
        // system gives; the call does not wait for them.
        for (std::size_t helper = 0; helper < missing; ++helper) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (...) {
                // The system gave no more threads (a limit on processes, on memory): the ones
                // there are will do, or the caller alone.
                const std::lock_guard lock(mutex_);
                threads_ -= missing - helper;
                break;
            }
        }
        task(context);
        if (noted)
            close(call);
    }

private:
    struct Call
    {
        void (*task)(void *) noexcept = nullptr;
        void *context = nullptr;
        std::size_t wanted = 0; // helpers asked for
        std::size_t started = 0; // helpers that took it
        std::size_t finished = 0; // helpers that are done with it
        bool closed = false; // its caller is done with it, and takes no more helpers
    };

    // The most threads kept, far more than callers at once on every processor ask for; beyond
    // them a call is helped by those that are free.
    static constexpr std::size_t mostThreads = 1024;

    // No helper takes `call` any more; returns once those that took it are done.
    void close(Call &call)
    {
        std::unique_lock lock(mutex_);
        call.closed = true;
        std::erase(calls_, &call);
        done_.wait(lock, [&call] { return call.finished == call.started; });
    }

    [[noreturn]] void serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            // Every return from the wait takes back a wake-up, also one that finds its call
            // closed already: otherwise the threads woken for it would count as woken for good.
            while (calls_.empty()) {
                work_.wait(lock);
                if (wakeups_ > 0)
                    --wakeups_;
            }
            --idle_;
            Call &call = *calls_.front();
            if (++call.started == call.wanted)
                calls_.pop_front();
            lock.unlock();
            call.task(call.context);
            lock.lock();
            if (++call.finished == call.started && call.closed)
                done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_; // a call was noted
    std::condition_variable done_; // a helper is done with a closed call
    std::deque<Call *> calls_; // the calls that want more helpers, oldest first
    std::size_t idle_ = 0; // threads that wait for a call
    std::size_t wakeups_ = 0; // of them, those woken that have not woken up yet
    std::size_t threads_ = 0; // threads kept, or being started
};

} // namespace

void runWithHelpers(std::size_t helpers, void (*task)(void *) noexcept, void *context)
{
    // Never destroyed: the threads sleep on it until the process ends.
    static Helpers *const kept = new Helpers;
    kept->run(helpers, task, context);
}

} // namespace quillamy::conversion::detail
