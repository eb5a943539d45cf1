#pragma once

// The names of files being written, which a signal that ends the process removes first.

#include <csignal>
#include <string>

namespace quillamy::files::detail {

struct RemovedOnSignalSlot;

// While it holds a name, the signals that end a process by default and that a user or the system
// sends to end it (interrupt, termination, hang-up, quit, file size limit) remove the file of that
// name before they end the process. Any number of names may be held at once, on any threads: the
// handler reads only what holding put down before it, so that it is safe in a signal. Signals that
// the program handles or ignores itself are left to it.
class RemovedOnSignal
{
public:
    RemovedOnSignal() = default;
    RemovedOnSignal(RemovedOnSignal &&other) noexcept;
    RemovedOnSignal &operator=(RemovedOnSignal &&) = delete;
    RemovedOnSignal(const RemovedOnSignal &) = delete;
    RemovedOnSignal &operator=(const RemovedOnSignal &) = delete;
    ~RemovedOnSignal();

    // Holds `name` instead of whatever was held before. Before the file is created, so that no
    // moment of its life goes unguarded.
    void hold(const std::string &name);
    // Lets the name go, once the file has been renamed or removed.
    void release();
    [[nodiscard]] bool holding() const { return slot_ != nullptr; }

    // Stands around holding a name and creating or linking its file. While it stands, the ending
    // signals wait on this thread, and a signal that comes on another one waits until it is gone
    // before it removes the held names: the file is then on the disk under its name, or not begun.
    // Once such a signal has begun, no other file is begun: the thread waits for the end.
    class Creating
    {
    public:
        Creating();
        ~Creating();
        Creating(const Creating &) = delete;
        Creating &operator=(const Creating &) = delete;

    private:
        sigset_t saved_;
    };

private:
    RemovedOnSignalSlot *slot_ = nullptr;
};

} // namespace quillamy::files::detail
