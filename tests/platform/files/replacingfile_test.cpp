// A file replaced piece by piece: in place whole once committed, untouched until then.

#include "platform/files/replacingfile.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace quillamy;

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
    EXPECT_EQ(test::readBytes(path), "old");
    ASSERT_TRUE(file->commit());

    EXPECT_EQ(test::readBytes(path), "first second");
    struct stat status
    { };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entryCount(directory.path()), 1u);
}

TEST(ReplacingFile, leavesTheOldFileAndNoTraceWhenDroppedUncommitted)
{
    const test::TemporaryDirectory directory;
    const fs::path path = directory / "song.txt";
    ASSERT_TRUE(test::writeBytes(path, "old"));
    {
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
    EXPECT_EQ(onDirectory.error().error, EISDIR);
    const files::Outcome<files::ReplacingFile> inMissing =
        files::ReplacingFile::open(directory / "missing" / "song.txt");
    ASSERT_FALSE(inMissing);
    EXPECT_EQ(inMissing.error().error, ENOENT);
}

} // namespace
