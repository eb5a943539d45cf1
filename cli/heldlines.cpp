#include "cli/heldlines.h"

#include "platform/files/textfile.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace quillamy::cli {

namespace {

// A file in the temporary folder that no other process can find and that goes with its last
// descriptor, however the process ends: unnamed where the file system allows it, elsewhere
// removed as soon as it is open.
int openSpool()
{
    const char *folder = std::getenv("TMPDIR");
    const std::string directory = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    const int unnamed =
        ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (unnamed >= 0)
        return unnamed;
    std::string name = directory + "/.lrc2txt-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        (void)::unlink(name.c_str());
    return named;
}

} // namespace

HeldLines::HeldLines(HeldLines &&other) noexcept
    : memory_(std::move(other.memory_)),
      spool_(std::exchange(other.spool_, -1)),
      spoolFailed_(other.spoolFailed_),
      spooled_(std::exchange(other.spooled_, 0)),
      bound_(other.bound_)
{ }

HeldLines &HeldLines::operator=(HeldLines &&other) noexcept
{
    if (this != &other) {
        close();
        memory_ = std::move(other.memory_);
        spool_ = std::exchange(other.spool_, -1);
        spoolFailed_ = other.spoolFailed_;
        spooled_ = std::exchange(other.spooled_, 0);
        bound_ = other.bound_;
    }
    return *this;
}

HeldLines::~HeldLines()
{
    close();
}

void HeldLines::close()
{
    if (spool_ >= 0)
        ::close(std::exchange(spool_, -1));
}

void HeldLines::append(std::string_view bytes)
{
    memory_.append(bytes);
    if (memory_.size() >= bound_ && !spoolFailed_)
        spill();
}

void HeldLines::spill()
{
    if (spool_ < 0)
        spool_ = openSpool();
    if (spool_ < 0) {
        spoolFailed_ = true;
        return;
    }
    if (!files::writeAll(spool_, memory_)) {
        // The file keeps what earlier spills put there whole; this piece, written in part, is
        // cut off again and waits in memory with whatever follows.
        (void)::ftruncate(spool_, spooled_);
        (void)::lseek(spool_, spooled_, SEEK_SET);
        spoolFailed_ = true;
        return;
    }
    spooled_ += static_cast<off_t>(memory_.size());
    memory_.clear();
    // The memory of a long piece goes back, so that what stays is no more than the bound.
    if (memory_.capacity() > 2 * bound_)
        memory_.shrink_to_fit();
}

void HeldLines::release(const std::function<void(std::string_view piece)> &onPiece)
{
    if (spool_ >= 0 && ::lseek(spool_, 0, SEEK_SET) == 0) {
        std::string carried;
        std::array<char, 1 << 16> buffer;
        for (ssize_t count; (count = ::read(spool_, buffer.data(), buffer.size())) != 0;) {
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            carried.append(buffer.data(), static_cast<std::size_t>(count));
            const std::size_t end = carried.rfind('\n');
            if (end == std::string::npos)
                continue;
            onPiece(std::string_view(carried).substr(0, end + 1));
            carried.erase(0, end + 1);
        }
        memory_.insert(0, carried);
    }
    close();
    spooled_ = 0;
    spoolFailed_ = false;
    if (!memory_.empty())
        onPiece(memory_);
    memory_.clear();
    memory_.shrink_to_fit();
}

} // namespace quillamy::cli
