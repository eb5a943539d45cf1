#include "platform/files/standardstreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quillamy::files {

void reserveStandardStreams()
{
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // A pipe needs no file system (a chroot may have no /dev/null), and the end that does not
        // fit the stream refuses it with EBADF, as the closed descriptor did: the read end stands
        // in for an output, the write end for the input. Neither is passed on to a program run
        // from here, which finds the stream closed as this one did.
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        const int kept = stream == 0 ? ends[1] : ends[0];
        const int other = stream == 0 ? ends[0] : ends[1];
        if (kept != stream) {
            (void)::dup3(kept, stream, O_CLOEXEC);
            ::close(kept);
        }
        if (other != stream)
            ::close(other);
    }
}

} // namespace quillamy::files
