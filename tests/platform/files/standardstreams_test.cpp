// The stand-ins for closed standard streams, tried in child processes started without them.

#include "platform/files/standardstreams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using quillamy::files::reserveStandardStreams;

// What a child found, as bits of its exit status.
enum Found : int {
    openedBelowThree = 1, // a file opened after the reservation got descriptor 0, 1 or 2
    closedOutputWrote = 2, // writing to a stream that was closed succeeded
    closedInputRead = 4, // reading a stream that was closed succeeded or did not fail with EBADF
    openStreamLost = 8, // a stream that was open is no longer the same
};

int runChild(const std::vector<int> &closed)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The open streams are the same file before and after, told by its descriptor flags.
        for (const int stream : closed)
            ::close(stream);
        const int before = ::fcntl(1, F_GETFL);
        reserveStandardStreams();
        int found = 0;
        const int file = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (file >= 0 && file <= 2)
            found |= openedBelowThree;
        for (const int stream : closed) {
            char byte = 'x';
            if (stream == 0) {
                if (::read(0, &byte, 1) >= 0 || errno != EBADF)
                    found |= closedInputRead;
            } else if (::write(stream, &byte, 1) >= 0 || errno != EBADF) {
                found |= closedOutputWrote;
            }
        }
        if (before != -1 && ::fcntl(1, F_GETFL) != before)
            found |= openStreamLost;
        ::_exit(found);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(StandardStreams, closedStreamsGetStandInsThatRefuseAsTheClosedOnesDid)
{
    struct Row
    {
        const char *name;
        std::vector<int> closed;
    };
    for (const Row &row :
         {Row {"none", {}}, Row {"input", {0}}, Row {"output", {1}}, Row {"error", {2}},
          Row {"output and error", {1, 2}}, Row {"input and output", {0, 1}},
          Row {"input and error", {0, 2}}, Row {"all three", {0, 1, 2}}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(runChild(row.closed), 0);
    }
}

} // namespace
