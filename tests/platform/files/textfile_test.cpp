#include "platform/files/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace quillamy;

class TextFile : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quillamy-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override { fs::remove_all(directory); }

    static std::string contents(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Files in the directory, so that a test can see that nothing was left behind.
    std::size_t fileCount() const
    {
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
    const files::Outcome<void> replaced = files::writeFile(path, std::string("a\0b\r\n", 5));
    ASSERT_TRUE(replaced) << replaced.error().reason;
    EXPECT_EQ(contents(path), std::string("a\0b\r\n", 5));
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
    EXPECT_EQ(fileCount(), 2u);
}

TEST_F(TextFile, readingFailsForWhatIsNoFile)
{
    const files::Outcome<std::string> missing = files::readFile(directory / "missing.lrc");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error().reason, "文件或目录不存在");
    const files::Outcome<std::string> folder = files::readFile(directory);
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.error().reason, "这是一个目录，不是文件");
}

} // namespace
