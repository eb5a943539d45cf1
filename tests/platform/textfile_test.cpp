/*
 * Tries writefile and readfile on real files in a fresh temporary directory for each test. Success
 * is read from the ok member of the returned struct, a failure from its reason and the content
 * from its bytes. After a write the directory is looked at as well: the number of entries shows
 * whether a temporary file stayed behind, and the old content shows whether a failed write did
 * damage.
 */
#include "platform/files/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace quillamy;

class Textfile : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quillamy-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set only once the directory exists; a failed assertion in SetUp skips the body of the
        // test.
        directory = pattern;
    }
    void TearDown() override { fs::remove_all(directory); }

    static std::string contents(const fs::path &path)
    {
        // Independent of readfile, so a write is checked without relying on the code that reads.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Files in the directory, so that a test can see that nothing was left behind.
    std::size_t filecount() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
    }

    fs::path directory;
};

TEST_F(Textfile, WritesAndReplacesAFileWhole)
{
    const fs::path path = directory / "歌词.txt";
    ASSERT_TRUE(files::writefile(path, "first version, rather long").ok);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The explicit length carries the zero byte inside the literal into the string.
    const files::Writeresult replaced = files::writefile(path, std::string("a\0b\r\n", 5));
    ASSERT_TRUE(replaced.ok) << replaced.reason;
    EXPECT_EQ(contents(path), std::string("a\0b\r\n", 5));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(filecount(), 1u);

    const files::Readresult read = files::readfile(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.bytes, std::string("a\0b\r\n", 5));
}

TEST_F(Textfile, ANameAtTheSystemsLimitIsWritten)
{
    // 255 bytes, the longest name a file may have here: 81 Chinese characters and ".txt".
    std::string name;
    for (int k = 0; k < 83; ++k)
        name += "歌";
    name += ".txt";
    ASSERT_EQ(name.size(), 253u);
    // 249 bytes of characters and 4 of ".txt" make 253, and these two reach the limit of 255.
    name.insert(0, "ab");
    const files::Writeresult written = files::writefile(directory / name, "bytes");
    ASSERT_TRUE(written.ok) << written.reason;
    EXPECT_EQ(contents(directory / name), "bytes");
    EXPECT_EQ(filecount(), 1u);
}

TEST_F(Textfile, ANewFileHasTheUsualPermissions)
{
    // 0666 less 027 gives the 0640 expected below. The old mask returns before the assertion, as
    // it holds for the whole process.
    const mode_t previous = ::umask(027);
    const files::Writeresult written = files::writefile(directory / "new.txt", "x");
    ::umask(previous);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(fs::status(directory / "new.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Textfile, AFailedWriteLeavesNothingBehindAndSaysWhy)
{
    const files::Writeresult missing = files::writefile(directory / "gone" / "a.txt", "x");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.reason, "文件或目录不存在");

    fs::create_directory(directory / "folder.txt");
    const files::Writeresult ontoadirectory = files::writefile(directory / "folder.txt", "x");
    EXPECT_FALSE(ontoadirectory.ok);
    EXPECT_EQ(ontoadirectory.reason, "这是一个目录，不是文件");

    // A parent that is a file, which even the superuser cannot write into.
    const fs::path file = directory / "plain";
    ASSERT_TRUE(files::writefile(file, "old").ok);
    // The path leads through a regular file, and that file must keep its content.
    const files::Writeresult underafile = files::writefile(file / "a.txt", "x");
    EXPECT_FALSE(underafile.ok);
    EXPECT_EQ(underafile.reason, "路径中有一段不是目录");
    EXPECT_EQ(contents(file), "old");
    // Only folder.txt and plain are there, so the three failed writes left no entry.
    EXPECT_EQ(filecount(), 2u);
}

TEST_F(Textfile, ReadingFailsForWhatIsNoFile)
{
    const files::Readresult missing = files::readfile(directory / "missing.lrc");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.reason, "文件或目录不存在");
    // Linux lets a directory be opened for reading, so the refusal has to come after that.
    const files::Readresult folder = files::readfile(directory);
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.reason, "这是一个目录，不是文件");
}

} // namespace
