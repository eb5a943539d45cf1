/*
 * Exercises reading and writing of files on a real file system, each fixture test in a temporary
 * directory of its own that is removed afterwards. Writes are judged by the bytes, permissions and
 * number of entries they leave, so a forgotten temporary file shows as one entry too many.
 * Failures are judged by the exact Chinese reason in the Outcome. Some tests call
 * files::detail::writeFile to choose between a named and an unnamed temporary file, and one lets
 * signals end a child process during its writes. The last test needs no directory and covers the
 * wording of system errors.
 */
#include "platform/files/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace quillamy;

class TextFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X, so it needs a buffer of its own that can
        // be changed.
        std::string pattern = (fs::temp_directory_path() / "quillamy-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override { fs::remove_all(directory); }

    // Reads through the standard library instead of files::readFile, so that a fault in the reader
    // cannot hide one in the writer. Binary mode keeps the bytes as they are.
    static std::string contents(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Files in the directory, so that a test can see that nothing was left behind.
    std::size_t fileCount() const
    {
        // Subdirectories count as entries too, but what lies inside them does not.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
    }

    fs::path directory;
};

TEST_F(TextFile, writesAndReplacesAFileWhole)
{
    const fs::path path = directory / "歌词.txt";
    ASSERT_TRUE(files::writeFile(path, "first version, rather long").has_value());
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The new content is shorter than the old 26 bytes, so leftovers of the first version would
    // show. The length is passed because the literal holds a zero byte, at which the string would
    // otherwise end.
    const files::Outcome<void> replaced = files::writeFile(path, std::string("a\0b\r\n", 5));
    ASSERT_TRUE(replaced) << replaced.error().reason;
    EXPECT_EQ(contents(path), std::string("a\0b\r\n", 5));
    // 0640 was set by hand above; the replacement has to take it over from the file it replaces.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fileCount(), 1u);

    const files::Outcome<std::string> read = files::readFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, std::string("a\0b\r\n", 5));
}

TEST_F(TextFile, aNameAtTheSystemsLimitIsWritten)
{
    // 255 bytes, the longest name a file may have here: 81 Chinese characters and ".txt".
    std::string name;
    // 83 characters of three bytes make 249, ".txt" makes 253 and "ab" fills it up to 255. A
    // temporary file named after the result with something appended could then not be created.
    for (int k = 0; k < 83; ++k)
        name += "歌";
    name += ".txt";
    ASSERT_EQ(name.size(), 253u);
    name.insert(0, "ab");
    const files::Outcome<void> written = files::writeFile(directory / name, "bytes");
    ASSERT_TRUE(written) << written.error().reason;
    EXPECT_EQ(contents(directory / name), "bytes");
    EXPECT_EQ(fileCount(), 1u);
}

TEST_F(TextFile, aNewFileHasTheUsualPermissions)
{
    // 0666 without the bits of 027 is 0640. The mask belongs to the whole process, so it is put
    // back before the first assertion can leave the test.
    const mode_t previous = ::umask(027);
    const files::Outcome<void> written = files::writeFile(directory / "new.txt", "x");
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(directory / "new.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(TextFile, aFailedWriteLeavesNothingBehindAndSaysWhy)
{
    const files::Outcome<void> missing = files::writeFile(directory / "gone" / "a.txt", "x");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error().reason, "文件或目录不存在");

    fs::create_directory(directory / "folder.txt");
    const files::Outcome<void> ontoADirectory = files::writeFile(directory / "folder.txt", "x");
    EXPECT_FALSE(ontoADirectory);
    EXPECT_EQ(ontoADirectory.error().reason, "这是一个目录，不是文件");

    // A parent that is a file, which even the superuser cannot write into.
    const fs::path file = directory / "plain";
    ASSERT_TRUE(files::writeFile(file, "old").has_value());
    const files::Outcome<void> underAFile = files::writeFile(file / "a.txt", "x");
    EXPECT_FALSE(underAFile);
    EXPECT_EQ(underAFile.error().reason, "路径中有一段不是目录");
    EXPECT_EQ(contents(file), "old");
    // The two entries are folder.txt and plain; none of the failed writes added a third.
    EXPECT_EQ(fileCount(), 2u);
}

TEST_F(TextFile, readingFailsForWhatIsNoFile)
{
    const files::Outcome<std::string> missing = files::readFile(directory / "missing.lrc");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error().reason, "文件或目录不存在");
    // A directory can be opened for reading on Linux, so success of the open alone does not make
    // it a file.
    const files::Outcome<std::string> folder = files::readFile(directory);
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.error().reason, "这是一个目录，不是文件");
}

TEST_F(TextFile, readingRefusesWhatIsNoRegularFileWithoutWaiting)
{
    // A FIFO without a writer would hold a blocking open forever: the alarm ends a hung test.
    const fs::path fifo = directory / "x.lrc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The link is followed to a device that never reports an end, so reading until the end would
    // not finish.
    fs::create_symlink("/dev/zero", directory / "zero.lrc");
    const fs::path socketPath = directory / "socket.lrc";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and one byte less than its size is copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket's entry in the directory. Nothing listens or connects, since only
    // the type of the entry matters.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);

    struct Row
    {
        const char *name;
        fs::path path;
        std::string reason;
    };
    const Row rows[] = {
        {"Fifo", fifo, "这是一个命名管道（FIFO），不是普通文件"},
        {"LinkToADevice", directory / "zero.lrc", "这是一个设备，不是普通文件"},
        {"Socket", socketPath, "这是一个套接字，不是普通文件"},
    };
    ::alarm(20);
    // The alarm set above covers the whole loop; SIGALRM ends the process unless the loop is done
    // within 20 seconds. Both ways of reading must refuse with the same reason.
    for (const Row &row : rows) {
        const files::Outcome<std::string> read = files::readFile(row.path);
        ASSERT_FALSE(read) << row.name;
        EXPECT_EQ(read.error().reason, row.reason) << row.name;
        const files::Outcome<std::string> start = files::readFileStart(row.path, 100);
        ASSERT_FALSE(start) << row.name;
        EXPECT_EQ(start.error().reason, row.reason) << row.name;
    }
    ::alarm(0);
    ::close(listener);
}

TEST_F(TextFile, whatHasNoSizeStopsAtTheLimitAndAFileIsReadWhole)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // 300 bytes fit into the pipe's buffer, so this write returns although nobody reads yet.
    // Closing the writing end then gives the reader an end to find, and only the limit stops it
    // before that.
    ASSERT_EQ(::write(ends[1], std::string(300, 'a').data(), 300), 300);
    ::close(ends[1]);
    const files::Outcome<std::string> piped = files::readAll(ends[0], 100);
    ::close(ends[0]);
    ASSERT_FALSE(piped);
    EXPECT_EQ(piped.error().reason, "内容超过了 100 字节的上限");

    // A regular file larger than the limit was that large before it was read: it is not growing.
    const fs::path path = directory / "large.lrc";
    ASSERT_TRUE(files::writeFile(path, std::string(300, 'b')));
    const files::Outcome<std::string> whole = files::readFile(path, 100);
    ASSERT_TRUE(whole) << whole.error().reason;
    EXPECT_EQ(whole->size(), 300u);
    // Here the number is the amount wanted and not a limit, so the longer file is cut to its first
    // 10 bytes without an error.
    const files::Outcome<std::string> start = files::readFileStart(path, 10);
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, std::string(10, 'b'));

    // A regular file that gives more than its size, as the kernel's own files do (their size is
    // 0), is one that grows while it is read.
    const files::Outcome<std::string> growing = files::readFile("/proc/self/maps", 10);
    ASSERT_FALSE(growing);
    EXPECT_EQ(growing.error().reason, "文件在读取时仍在变大，超过了 10 字节的上限");
}

TEST_F(TextFile, aLargeFileReadInPartsIsTheFileByteForByte)
{
    // Bytes that differ from place to place, so that a part read into the wrong place shows.
    std::string bytes(100'003, '\0');
    // The quotient k / 256 shifts the pattern from block to block: the byte at 0 is 0, the one at
    // 256 is (33536 + 1) % 251 = 154 and the one at 4096 is 205.
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<char>((k * 131 + k / 256) % 251);
    const fs::path path = directory / "large.lrc";
    ASSERT_TRUE(files::writeFile(path, bytes));
    const fs::path tiny = directory / "tiny.lrc";
    ASSERT_TRUE(files::writeFile(tiny, "[00:01]"));
    struct Row
    {
        const char *name;
        // Refers to path or tiny above, which outlive the rows.
        const fs::path &path;
        const std::string expected;
        conversion::Parallelism parallelism;
    };
    const Row rows[] = {
        {"one thread", path, bytes, {.threads = 1, .splitFrom = 1}},
        {"three parts", path, bytes, {.threads = 3, .splitFrom = 1000}},
        {"sixteen parts", path, bytes, {.threads = 16, .splitFrom = 1000}},
        // More threads than bytes: most parts are empty.
        {"fewer bytes than threads", tiny, "[00:01]", {.threads = 16, .splitFrom = 1}},
    };
    for (const Row &row : rows) {
        // The limit is for growth only: a file larger than it is read whole.
        const files::Outcome<std::string> read = files::readFile(row.path, 10, row.parallelism);
        ASSERT_TRUE(read) << row.name << ": " << read.error().reason;
        // Compared inside EXPECT_TRUE so that a failure does not print both contents in full.
        EXPECT_TRUE(*read == row.expected) << row.name;
    }
}

TEST_F(TextFile, setIdBitsAndSomeoneElsesPermissionsNeverCarryOver)
{
    const fs::path path = directory / "result.txt";
    ASSERT_TRUE(files::writeFile(path, "old"));
    // 06751 is set-user-ID and set-group-ID on top of 0751. The owner stays the same, so the plain
    // permissions are kept and only the two special bits must go.
    ASSERT_EQ(::chmod(path.c_str(), 06751), 0);
    ASSERT_TRUE(files::writeFile(path, "new"));
    struct stat status
    { };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0751u);

    // Only the superuser can give a file away; its replacement then gets the usual permissions.
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::chmod(path.c_str(), 06755), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    const mode_t previous = ::umask(022);
    // The mask 022 makes the usual permissions 0644, which can be told from the 0755 of the file
    // being replaced.
    const files::Outcome<void> replaced = files::writeFile(path, "newer");
    ::umask(previous);
    ASSERT_TRUE(replaced);
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(status.st_uid, 0u);
}

TEST_F(TextFile, aLinkInThePlaceOfTheResultIsReplacedAndItsTargetKept)
{
    using files::detail::Temporary;
    // Both kinds of temporary file must end by replacing the link itself; writing through it would
    // change the target's content.
    for (const Temporary temporary : {Temporary::unnamed, Temporary::named}) {
        const fs::path target = directory / "elsewhere.txt";
        const fs::path link = directory / "result.txt";
        ASSERT_TRUE(files::writeFile(target, "target"));
        fs::create_symlink(target, link);
        ASSERT_TRUE(files::detail::writeFile(link, "result", files::Permissions::kept, temporary));
        EXPECT_FALSE(fs::is_symlink(link));
        EXPECT_EQ(contents(link), "result");
        EXPECT_EQ(contents(target), "target");
        EXPECT_EQ(fileCount(), 2u);
        // The names must be free again, since create_symlink fails on one that exists.
        fs::remove(link);
        fs::remove(target);
    }
}

TEST_F(TextFile, anUnreadableFileIsReplacedReadableWhenAsked)
{
    const fs::path path = directory / "default path.dat";
    ASSERT_TRUE(files::writeFile(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Merely keeping the permissions would carry over mode 0. Asked for keptReadable, the write
    // adds reading and writing for the owner, which gives 0600.
    ASSERT_TRUE(files::writeFile(path, "new", files::Permissions::keptReadable));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(contents(path), "new");
}

// A child writes a large file over and over until a signal ends it in the middle of a write.
TEST_F(TextFile, aSignalDuringAWriteLeavesNoTemporaryFile)
{
    using files::detail::Temporary;
    struct Row
    {
        const char *name;
        Temporary temporary;
        int signal;
    };
    // SIGKILL cannot be caught, so no cleanup can run; it is tried only with the unnamed file,
    // which disappears with the process that held it open.
    const Row rows[] = {
        {"NamedInterrupted", Temporary::named, SIGINT},
        {"NamedTerminated", Temporary::named, SIGTERM},
        {"NamedHungUp", Temporary::named, SIGHUP},
        {"UnnamedTerminated", Temporary::unnamed, SIGTERM},
        {"UnnamedKilled", Temporary::unnamed, SIGKILL},
    };
    // 16 MiB, so that a write lasts long enough for the signal to fall into it.
    const std::string bytes(16 << 20, 'x');
    const fs::path path = directory / "result.txt";
    for (const Row &row : rows) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Leaves only by a signal or, if a write fails, by status 3, which the parent's check
            // for a signal then reports. _exit keeps the child from running the fixture's TearDown
            // on the shared directory.
            for (;;) {
                if (!files::detail::writeFile(path, bytes, files::Permissions::kept, row.temporary))
                    ::_exit(3);
            }
        }
        // Once the first write is complete, the next one is under way.
        while (!fs::exists(path))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(::kill(child, row.signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die of the signal itself, even if it cleans up first; an ordinary exit
        // would not count.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << row.name;
        EXPECT_EQ(fileCount(), 1u) << row.name;
        // The result still has its full size, so the interrupted write did not touch it.
        EXPECT_EQ(fs::file_size(path), bytes.size()) << row.name;
        // The next row waits for the result to appear, and a file left from this row would end
        // that wait before its child had written anything.
        for (const fs::directory_entry &entry : fs::directory_iterator(directory))
            fs::remove(entry.path());
    }
}

TEST(ErrorReason, everySystemErrorIsToldInChinese)
{
    // The usual ones have their own words; any other number is named in a Chinese sentence.
    for (const int error : {ELOOP, EPIPE, EBADF, EINVAL, ETXTBSY, EAGAIN, ENXIO, ENOMEM, EXDEV}) {
        const std::string reason = files::describeError(error);
        // The generic sentence contains this word, so its absence shows that the error has a
        // wording of its own.
        EXPECT_EQ(reason.find("错误号"), std::string::npos) << error;
        EXPECT_NE(reason, std::strerror(error)) << error;
    }
    // 133 is the highest error number Linux defines; numbers without a meaning in between must get
    // a Chinese text too.
    for (int error = 1; error < 134; ++error) {
        const std::string reason = files::describeError(error);
        // In UTF-8 the bytes of a Chinese character are all 0x80 or above. The cast is needed
        // because char may be signed, and no char would then reach 0x80.
        EXPECT_TRUE(std::any_of(reason.begin(), reason.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << error << ": " << reason;
    }
    EXPECT_EQ(files::describeError(EHWPOISON),
              "系统错误（错误号 " + std::to_string(EHWPOISON) + "）");
}

} // namespace
