#pragma once

// Lines for standard error that wait until the lines before them are written: in memory up to a
// bound, beyond it in a temporary file without a name, so that a waiting report of millions of
// problems takes no more memory than a short one.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillamy::cli {

class HeldLines
{
public:
    static constexpr std::size_t defaultBound = std::size_t {4} << 20;

    HeldLines() = default;
    // `bound` is the bytes held in memory before they go to the temporary file.
    explicit HeldLines(std::size_t bound) : bound_(bound) { }
    HeldLines(HeldLines &&other) noexcept;
    HeldLines &operator=(HeldLines &&other) noexcept;
    HeldLines(const HeldLines &) = delete;
    HeldLines &operator=(const HeldLines &) = delete;
    ~HeldLines();

    // Appends `bytes`. Where no temporary file can be had, or it cannot be written, they stay in
    // memory: the lines are never lost.
    void append(std::string_view bytes);
    // Calls `onPiece` with every held byte in order, in pieces that end at a line end (but the
    // last, when the bytes do not end with one), and holds nothing afterwards.
    void release(const std::function<void(std::string_view piece)> &onPiece);
    // The bytes held in memory at the moment.
    [[nodiscard]] std::size_t inMemory() const { return memory_.size(); }

private:
    void spill();
    void close();

    std::string memory_;
    int spool_ = -1; // the temporary file, once there is one
    bool spoolFailed_ = false; // none could be had or written: the rest stays in memory
    off_t spooled_ = 0; // the bytes in the temporary file
    std::size_t bound_ = defaultBound;
};

} // namespace quillamy::cli
