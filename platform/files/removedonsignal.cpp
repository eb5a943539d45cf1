#include "platform/files/removedonsignal.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace quillamy::files::detail {

// A place for one held name. Its name is written only while its owner has it `taken`, and read by
// a handler only after the handler has turned it from `armed` to `claimed`, so that the two never
// meet; a claimed place is never given back, as the process is ending.
struct RemovedOnSignalSlot
{
    enum State : int { free, taken, armed, claimed };

    std::atomic<int> state {free};
    // Replaced by a larger one only while the place is `taken`, when no handler reads it, and
    // otherwise left as it is, at the program's end too, so that no handler reads freed memory
    // however late its signal comes.
    char *name = nullptr;
    std::size_t capacity = 0;
};

namespace {

using Slot = RemovedOnSignalSlot;
static_assert(std::atomic<int>::is_always_lock_free);

// The places, a block at a time. A block is never freed, so that a handler may walk the list at
// any moment; one more is added when every place is taken.
struct Block
{
    std::array<Slot, 32> slots;
    std::atomic<Block *> next {nullptr};
};
static_assert(std::atomic<Block *>::is_always_lock_free);

constinit Block firstBlock;
static_assert(std::is_trivially_destructible_v<Block>);

Slot &takeSlot()
{
    for (Block *block = &firstBlock;;) {
        for (Slot &slot : block->slots) {
            int expected = Slot::free;
            if (slot.state.compare_exchange_strong(expected, Slot::taken,
                                                   std::memory_order_acquire))
                return slot;
        }
        Block *next = block->next.load(std::memory_order_acquire);
        if (next == nullptr) {
            auto grown = std::make_unique<Block>();
            // Another thread may have added one meanwhile; then its block is the next.
            if (block->next.compare_exchange_strong(next, grown.get(), std::memory_order_acq_rel))
                next = grown.release();
        }
        block = next;
    }
}

// The threads that are creating or linking a held file, and whether an ending signal has begun.
// Creating counts itself and then looks at ending; the handler sets ending and then waits for the
// count to fall to zero: with both in one total order, one of the two always sees the other.
constinit std::atomic<int> creating {0};
constinit std::atomic<bool> ending {false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void removeHeldAndRaise(int signal)
{
    ending.store(true);
    // A thread that creates a file runs with the ending signals held back, so it is never this
    // one; it finishes in a moment.
    while (creating.load() > 0) { }
    for (Block *block = &firstBlock; block != nullptr;
         block = block->next.load(std::memory_order_acquire)) {
        for (Slot &slot : block->slots) {
            int expected = Slot::armed;
            if (slot.state.compare_exchange_strong(expected, Slot::claimed,
                                                   std::memory_order_acq_rel))
                (void)::unlink(slot.name);
        }
    }
    // The handler was reset on entry; the signal, held back until it returns, then does what it
    // would have done without it.
    (void)::raise(signal);
}

constexpr std::array endingSignals {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

// The handler is there while any name is held, and only for the signals whose action was the
// default when the first was held.
std::mutex handlersMutex;
std::size_t holders = 0;
std::array<bool, endingSignals.size()> installed {};

void addHolder()
{
    const std::lock_guard lock(handlersMutex);
    if (holders++ > 0)
        return;
    struct sigaction action
    { };
    action.sa_handler = removeHeldAndRaise;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < endingSignals.size(); ++k) {
        struct sigaction current
        { };
        installed[k] = ::sigaction(endingSignals[k], nullptr, &current) == 0 &&
            current.sa_handler == SIG_DFL && (current.sa_flags & SA_SIGINFO) == 0 &&
            ::sigaction(endingSignals[k], &action, nullptr) == 0;
    }
}

void removeHolder()
{
    const std::lock_guard lock(handlersMutex);
    if (--holders > 0)
        return;
    struct sigaction standard
    { };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (std::size_t k = 0; k < endingSignals.size(); ++k) {
        struct sigaction current
        { };
        // A handler that the program put in meanwhile stays.
        if (installed[k] && ::sigaction(endingSignals[k], nullptr, &current) == 0 &&
            current.sa_handler == removeHeldAndRaise)
            (void)::sigaction(endingSignals[k], &standard, nullptr);
        installed[k] = false;
    }
}

} // namespace

RemovedOnSignal::Creating::Creating()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : endingSignals)
        sigaddset(&held, signal);
    (void)::pthread_sigmask(SIG_BLOCK, &held, &saved_);
    creating.fetch_add(1);
    if (ending.load()) {
        // The process is ending, on another thread: nothing more is begun here.
        creating.fetch_sub(1);
        for (;;)
            ::pause();
    }
}

RemovedOnSignal::Creating::~Creating()
{
    creating.fetch_sub(1);
    (void)::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal &&other) noexcept
    : slot_(std::exchange(other.slot_, nullptr))
{ }

RemovedOnSignal::~RemovedOnSignal()
{
    release();
}

void RemovedOnSignal::hold(const std::string &name)
{
    if (slot_ == nullptr) {
        slot_ = &takeSlot();
        addHolder();
    } else {
        int expected = Slot::armed;
        // A claimed name is being removed by a signal that ends the process.
        if (!slot_->state.compare_exchange_strong(expected, Slot::taken, std::memory_order_acquire))
            return;
    }
    if (slot_->capacity < name.size() + 1) {
        delete[] std::exchange(slot_->name, new char[name.size() + 1]);
        slot_->capacity = name.size() + 1;
    }
    std::memcpy(slot_->name, name.c_str(), name.size() + 1);
    slot_->state.store(Slot::armed, std::memory_order_release);
}

void RemovedOnSignal::release()
{
    if (slot_ == nullptr)
        return;
    int expected = Slot::armed;
    (void)std::exchange(slot_, nullptr)
        ->state.compare_exchange_strong(expected, Slot::free, std::memory_order_acq_rel);
    removeHolder();
}

} // namespace quillamy::files::detail
