// A file replaced piece by piece: in place whole once committed, untouched until then.

#include "platform/files/replacingfile.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace quillamy;

// Counts hidden entries too but does not descend into folders, so a named temporary file left
// beside the result shows up as one entry too many. A file without a name adds nothing to the
// count.
std::size_t entryCount(const fs::path &directory)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

TEST(ReplacingFile, putsEveryPieceInPlaceOnlyWhenCommitted)
{
    const test::TemporaryDirectory directory;
    const fs::path path = directory / "song.txt";
    ASSERT_TRUE(test::writeBytes(path, "old"));
    ::chmod(path.c_str(), 0640);

    files::Outcome<files::ReplacingFile> file = files::ReplacingFile::open(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("first "));
    ASSERT_TRUE(file->write("second"));
    // Both writes have succeeded by now, yet the path still leads to the old file, because the
    // pieces go to a separate file until the commit.
    EXPECT_EQ(test::readBytes(path), "old");
    ASSERT_TRUE(file->commit());

    EXPECT_EQ(test::readBytes(path), "first second");
    struct stat status
    { };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission bits. 0640 differs from the 0644
    // that a new file gets under the common umask of 022, so the mode must have come from the old
    // file.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entryCount(directory.path()), 1u);
}

TEST(ReplacingFile, leavesTheOldFileAndNoTraceWhenDroppedUncommitted)
{
    const test::TemporaryDirectory directory;
    const fs::path path = directory / "song.txt";
    ASSERT_TRUE(test::writeBytes(path, "old"));
    {
        // The inner scope is what drops the file: its destructor runs at the closing brace without
        // a commit, and the checks after the brace see what it left.
        files::Outcome<files::ReplacingFile> file = files::ReplacingFile::open(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write("half a result"));
        // The new file has no name yet where the file system allows it, a hidden one elsewhere.
        EXPECT_EQ(test::readBytes(path), "old");
    }
    EXPECT_EQ(test::readBytes(path), "old");
    EXPECT_EQ(entryCount(directory.path()), 1u);
}

TEST(ReplacingFile, refusesADirectoryAndAFolderThatIsMissing)
{
    const test::TemporaryDirectory directory;
    fs::create_directory(directory / "taken");
    const files::Outcome<files::ReplacingFile> onDirectory =
        files::ReplacingFile::open(directory / "taken");
    ASSERT_FALSE(onDirectory);
    // A path that cannot be replaced is refused by open itself, before any byte has been written.
    EXPECT_EQ(onDirectory.error().error, EISDIR);
    const files::Outcome<files::ReplacingFile> inMissing =
        files::ReplacingFile::open(directory / "missing" / "song.txt");
    ASSERT_FALSE(inMissing);
    EXPECT_EQ(inMissing.error().error, ENOENT);
}

// Both kinds of temporary file, for the tests that must hold for each.
constexpr files::detail::Temporary bothKinds[] = {files::detail::Temporary::unnamed,
                                                  files::detail::Temporary::named};

const char *kindName(files::detail::Temporary temporary)
{
    return temporary == files::detail::Temporary::named ? "named" : "unnamed";
}

TEST(ReplacingFile, eitherKindPutsPiecesInPlaceOnCommitAndNothingWhenDropped)
{
    for (const files::detail::Temporary temporary : bothKinds) {
        SCOPED_TRACE(kindName(temporary));
        const test::TemporaryDirectory directory;
        const fs::path path = directory / "song.txt";
        ASSERT_TRUE(test::writeBytes(path, "old"));
        {
            files::Outcome<files::ReplacingFile> dropped =
                files::ReplacingFile::open(path, files::Permissions::kept, temporary);
            // The scope ends without a commit, so the destructor has to give up the temporary file
            // here, for a named one by removing its entry as well.
            ASSERT_TRUE(dropped);
            ASSERT_TRUE(dropped->write("never put in place"));
        }
        EXPECT_EQ(test::readBytes(path), "old");
        EXPECT_EQ(entryCount(directory.path()), 1u);

        files::Outcome<files::ReplacingFile> file =
            files::ReplacingFile::open(path, files::Permissions::kept, temporary);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write("first "));
        ASSERT_TRUE(file->write("second"));
        // A named temporary file is there beside the result until the commit, an unnamed one not.
        EXPECT_EQ(entryCount(directory.path()),
                  temporary == files::detail::Temporary::named ? 2u : 1u);
        // A sync of the folder matters for surviving a crash, not for what a running process sees,
        // so the checks below hold even though this commit leaves that sync to the caller.
        ASSERT_TRUE(file->commit(files::FolderSync::byCaller));
        EXPECT_EQ(test::readBytes(path), "first second");
        EXPECT_EQ(entryCount(directory.path()), 1u);
    }
}

TEST(ReplacingFile, aFileWrittenBackWhileItIsWrittenHoldsEveryPieceInOrder)
{
    // Pieces of uneven sizes, many mebibytes in all, with the file moved from one owner to another
    // halfway, so that the system is asked to write it back several times from different places.
    for (const files::detail::Temporary temporary : bothKinds) {
        SCOPED_TRACE(kindName(temporary));
        const test::TemporaryDirectory directory;
        const fs::path path = directory / "large.txt";
        std::string expected;
        files::Outcome<files::ReplacingFile> opened =
            files::ReplacingFile::open(path, files::Permissions::kept, temporary);
        ASSERT_TRUE(opened);
        // The optional lets the loop destroy the owner and construct a new one in its place,
        // without needing move assignment.
        std::optional<files::ReplacingFile> file(std::move(*opened));
        for (std::size_t piece = 0; piece < 40; ++piece) {
            // Sizes run from 150000 bytes (piece 0) to 1050006 (piece 6), then start over at
            // 150007 (piece 7), 23250780 bytes in all. Adding the piece number keeps sizes off
            // round multiples, and neighbouring pieces have different letters, so a lost, repeated
            // or swapped piece changes the result.
            const std::string bytes((piece % 7 + 1) * 150000 + piece,
                                    static_cast<char>('a' + piece % 26));
            ASSERT_TRUE(file->write(bytes));
            expected += bytes;
            // After 21 of the 40 pieces the file passes through a local owner and back. Both
            // moved-from owners are destroyed on the way, which must neither close nor remove the
            // temporary file, as the other 19 pieces and the commit still need it.
            if (piece == 20) {
                files::ReplacingFile moved(std::move(*file));
                file.reset();
                file.emplace(std::move(moved));
            }
        }
        ASSERT_TRUE(file->commit());
        EXPECT_EQ(test::readBytes(path), expected);
    }
}

TEST(ReplacingFile, anUnreadableFileIsReplacedReadableWhenAsked)
{
    struct Row
    {
        const char *name;
        files::Permissions permissions;
        mode_t mode;
    };
    // From an old mode of 0, kept gives 0 again, while keptReadable gives 0600, so that the owner
    // can open the result.
    const Row rows[] = {
        {"kept", files::Permissions::kept, 0},
        {"keptReadable", files::Permissions::keptReadable, 0600},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const test::TemporaryDirectory directory;
        const fs::path path = directory / "default path.dat";
        ASSERT_TRUE(test::writeBytes(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        files::Outcome<files::ReplacingFile> file =
            files::ReplacingFile::open(path, row.permissions);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write("new"));
        ASSERT_TRUE(file->commit());
        struct stat status
        { };
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // Just the mode is compared, not the text: in the kept row the result has mode 0 as well,
        // and an ordinary user could not read it back.
        EXPECT_EQ(status.st_mode & 07777, row.mode);
    }
}

// The action of `signal` now.
void (*handlerOf(int signal))(int)
{
    // With a null new action, sigaction reports the current one and changes nothing, so looking
    // does not disturb what is being tested.
    struct sigaction action
    { };
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

// Its address alone matters, to recognise the program's handler later; the test does not raise the
// signal.
extern "C" void programsOwnHandler(int) { }

TEST(ReplacingFile, handlesTheEndingSignalsOnlyWhileANamedFileIsOpenAndLeavesTheProgramsOwn)
{
    const test::TemporaryDirectory directory;
    struct sigaction own
    { };
    own.sa_handler = programsOwnHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction previous
    { };
    // Installed before the first file is opened, so that opening meets a handler that is already
    // there. The earlier action is saved and put back at the end, since signal actions belong to
    // the whole process and would reach later tests.
    ASSERT_EQ(::sigaction(SIGHUP, &own, &previous), 0);
    // The later comparisons with SIG_DFL mean something only if the signal starts out with its
    // default action.
    ASSERT_EQ(handlerOf(SIGTERM), SIG_DFL);
    {
        files::Outcome<files::ReplacingFile> first = files::ReplacingFile::open(
            directory / "a.txt", files::Permissions::kept, files::detail::Temporary::named);
        files::Outcome<files::ReplacingFile> second = files::ReplacingFile::open(
            directory / "b.txt", files::Permissions::kept, files::detail::Temporary::named);
        ASSERT_TRUE(first && second);
        EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
        EXPECT_NE(handlerOf(SIGINT), SIG_DFL);
        EXPECT_EQ(handlerOf(SIGHUP), programsOwnHandler);
        // Two files are open so that closing one can be told from closing the last: the handlers
        // must outlast this commit and go when the second file is dropped at the end of the scope.
        ASSERT_TRUE(first->commit());
        // The other file is still open.
        EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
    }
    EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(handlerOf(SIGINT), SIG_DFL);
    EXPECT_EQ(handlerOf(SIGHUP), programsOwnHandler);
    ::sigaction(SIGHUP, &previous, nullptr);
}

// A child process opens named temporary files on several threads, more than fit in the first
// block of places the signal handler knows, commits some and tells the parent when every thread
// is in the middle of its writes; the parent then signals it.
TEST(ReplacingFile, aSignalRemovesEveryNamedTemporaryOpenOnAnyThread)
{
    constexpr int threads = 4;
    // With 4 threads this makes 48 files. Each thread commits one, so 44 temporary files are open
    // when the signal comes, and the folder would hold 92 entries if none were removed.
    constexpr int filesPerThread = 12;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const test::TemporaryDirectory directory;
        for (int k = 0; k < threads * filesPerThread; ++k)
            ASSERT_TRUE(test::writeBytes(directory / ("old" + std::to_string(k) + ".txt"), "old"));
        // The child writes one byte per ready thread. The parent closes its own writing end before
        // reading, so a child that exits early gives it an end of file instead of an endless wait.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child may have inherited an ignored signal, so it restores the default action before
        // opening files; the waiting parent expects the signal to end it. Every way out is _exit,
        // which skips destructors, so the child's copy of the directory object does not clean up
        // the folder the parent still checks.
        if (child == 0) {
            ::signal(signal, SIG_DFL);
            std::vector<std::thread> writers;
            for (int t = 0; t < threads; ++t) {
                // The thread number is captured by value because the loop goes on changing it. The
                // other captures are references, which stay valid while the main thread waits in
                // join.
                writers.emplace_back([&, t] {
                    std::vector<files::ReplacingFile> open;
                    for (int k = t * filesPerThread; k < (t + 1) * filesPerThread; ++k) {
                        const std::string name = "old" + std::to_string(k) + ".txt";
                        files::Outcome<files::ReplacingFile> file =
                            files::ReplacingFile::open(directory / name, files::Permissions::kept,
                                                       files::detail::Temporary::named);
                        if (!file || !file->write("new"))
                            ::_exit(3);
                        // Keeping the files in a vector holds them open past the iteration. As the
                        // vector grows it moves them, so the signal handler must still find their
                        // names after a move.
                        open.push_back(std::move(*file));
                    }
                    // Each thread's first file is complete before the signal.
                    if (!open.front().commit())
                        ::_exit(4);
                    (void)!::write(ready[1], "r", 1);
                    // Returning would destroy the vector and drop its files the ordinary way,
                    // leaving nothing for the signal to remove.
                    for (;;)
                        ::pause();
                });
            }
            for (std::thread &writer : writers)
                writer.join();
            ::_exit(5);
        }
        ::close(ready[1]);
        char byte;
        for (int t = 0; t < threads; ++t)
            ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "a writer failed";
        ::close(ready[0]);
        // The signal goes to the process, so whichever thread handles it must also remove the
        // files of the others.
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Removing the files is not enough: the process must still end by the same signal, so that
        // its parent sees the true cause.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(entryCount(directory.path()), static_cast<std::size_t>(threads * filesPerThread));
        for (int k = 0; k < threads * filesPerThread; ++k) {
            // Files 0, 12, 24 and 36 are the first of their threads and were committed; all others
            // must still hold the old text.
            EXPECT_EQ(test::readBytes(directory / ("old" + std::to_string(k) + ".txt")),
                      k % filesPerThread == 0 ? "new" : "old")
                << k;
        }
    }
}

// A write beyond the file size limit: the signal it raises removes the named temporary file
// before it ends the process, and where the signal is ignored, the failed write removes it.
TEST(ReplacingFile, aWriteBeyondTheFileSizeLimitLeavesNoTemporaryFile)
{
    struct Row
    {
        const char *name;
        bool ignored; // SIGXFSZ is ignored, so that the write fails with EFBIG instead
    };
    for (const Row row : {Row {"signalled", false}, Row {"refused", true}}) {
        SCOPED_TRACE(row.name);
        const test::TemporaryDirectory directory;
        const fs::path path = directory / "song.txt";
        ASSERT_TRUE(test::writeBytes(path, "old"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGXFSZ would dump a core.
            const rlimit noCore {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::signal(SIGXFSZ, row.ignored ? SIG_IGN : SIG_DFL);
            files::Outcome<files::ReplacingFile> file = files::ReplacingFile::open(
                path, files::Permissions::kept, files::detail::Temporary::named);
            if (!file)
                ::_exit(3);
            // Set after the temporary file is open and in the child alone, so the parent keeps its
            // own limits. Of the 8192 bytes below, the first 4096 fit; writing on from there
            // raises SIGXFSZ or, with the signal ignored, fails with EFBIG.
            const rlimit small {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &small);
            // The child leaves through _exit, without running the destructor of the file, so in
            // the ignored case the failing write itself has to remove the temporary file.
            const files::Outcome<void> written = file->write(std::string(8192, 'x'));
            ::_exit(!written && written.error().error == EFBIG ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (row.ignored)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_EQ(entryCount(directory.path()), 1u);
        EXPECT_EQ(test::readBytes(path), "old");
    }
}

} // namespace
