// The settings file: what is stored, and what counts as no settings file at all.

#include "output/settingsfile.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quillamy;
using test::readBytes;
using test::TemporaryDirectory;
using test::writeBytes;

// One row of the reading test: the raw bytes of the file and the folder expected from them, where
// nullopt means that the file counts as no settings.
struct StoredCase
{
    // Also becomes the suffix of the test's name, so it must be unique among the rows and made of
    // letters and digits.
    const char *name;
    std::string contents;
    std::optional<std::u16string> folder;

    // GoogleTest finds this overload by argument-dependent lookup and prints the row's name
    // instead of its contents, which in one row are over a mebibyte.
    friend void PrintTo(const StoredCase &row, std::ostream *out) { *out << row.name; }
};

class SettingsFileRead : public ::testing::TestWithParam<StoredCase>
{ };

TEST_P(SettingsFileRead, takesTheWholeFirstLineAsTheFolder)
{
    const TemporaryDirectory directory;
    const output::SettingsFile settings(directory.path());
    ASSERT_TRUE(writeBytes(settings.path(), GetParam().contents));
    EXPECT_EQ(settings.readDefaultDir(), GetParam().folder);
}

// A line ends at CR as well as at LF, so "/a\r/b\r" gives "/a"; commas, blanks and quotes belong
// to the name. Paths that do not begin with "/" give no folder. The overlong row has a slash plus
// maxLineBytes more bytes, one past the limit, and is refused rather than cut. An empty first line
// is not skipped in favour of the second.
INSTANTIATE_TEST_SUITE_P(
    Contents, SettingsFileRead,
    ::testing::Values(
        StoredCase {"comma", "/home/a,b\r\n", u"/home/a,b"},
        StoredCase {"blanksAndQuotes", "/ \"x y\" \r\n", u"/ \"x y\" "},
        StoredCase {"carriageReturnAlone", "/a\r/b\r", u"/a"},
        StoredCase {"noLineEnd", "/a", u"/a"},
        StoredCase {"gb18030", "/\xB8\xE8\xB4\xCA\r\n", u"/歌词"},
        StoredCase {"relative", "lyrics/out\r\n", std::nullopt},
        StoredCase {"windowsStyle", "D:\\\xB8\xE8\xB4\xCA\r\n", std::nullopt},
        StoredCase {"onlyTheStartOfALargeFile", "/a\r\n" + std::string(1 << 20, 'x'), u"/a"},
        StoredCase {"firstLineLongerThanAnyName",
                    "/" + std::string(output::SettingsFile::maxLineBytes, 'x'), std::nullopt},
        StoredCase {"emptyFile", "", std::nullopt},
        StoredCase {"emptyFirstLine", "\r\n/somewhere\r\n", std::nullopt}),
    [](const ::testing::TestParamInfo<StoredCase> &row) { return std::string(row.param.name); });

TEST(SettingsFile, countsAFolderInItsPlaceAsNoSettingsFile)
{
    const TemporaryDirectory directory;
    const output::SettingsFile settings(directory.path());
    // Makes a directory at the very path where the file would be, so the path exists but cannot be
    // read as a file.
    std::filesystem::create_directories(settings.path());
    EXPECT_EQ(settings.readDefaultDir(), std::nullopt);
}

TEST(SettingsFile, storesTheFolderAsOneLineInGb18030WithItsFolders)
{
    const TemporaryDirectory directory;
    // Neither "config" nor "Quillamy" exists yet, so the write has to create both levels before it
    // can store the file.
    const output::SettingsFile settings(directory / "config" / "Quillamy");
    ASSERT_TRUE(settings.writeDefaultDir(u"/歌词"));
    EXPECT_EQ(readBytes(directory / "config" / "Quillamy" / "default path.dat"),
              "/\xB8\xE8\xB4\xCA\r\n");
    EXPECT_EQ(settings.readDefaultDir(), u"/歌词");
}

TEST(SettingsFile, aFifoInItsPlaceIsNoSettingsFileAndNoWait)
{
    const TemporaryDirectory directory;
    const output::SettingsFile settings(directory.path());
    ASSERT_EQ(::mkfifo(settings.path().c_str(), 0644), 0);
    // A blocking open would wait for a writer forever: the alarm ends a hung test.
    ::alarm(20);
    // No writer ever opens the FIFO, so the read has to give up by itself. If it hung, SIGALRM
    // would end the whole test process after twenty seconds; the alarm(0) that follows cancels
    // this for the tests after it.
    EXPECT_EQ(settings.readDefaultDir(), std::nullopt);
    ::alarm(0);
}

TEST(SettingsFile, refusesALineBreakAndReplacesAnUnreadableFileByAReadableOne)
{
    const TemporaryDirectory directory;
    const output::SettingsFile settings(directory.path());
    ASSERT_TRUE(settings.writeDefaultDir(u"/old"));
    // The file holds one line, so a name with a line break would be read back cut short. The
    // refusal must come before the file is touched: the old folder is still there below.
    const files::Outcome<void> refused = settings.writeDefaultDir(u"/two\nlines");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, "目录名中有换行符，无法保存在只有一行的设置文件中");
    EXPECT_EQ(readBytes(settings.path()), "/old\r\n");

    // With no permission bits at all, an ordinary user can neither read the file nor open it for
    // writing, yet the next write must succeed.
    ASSERT_EQ(::chmod(settings.path().c_str(), 0), 0);
    ASSERT_TRUE(settings.writeDefaultDir(u"/new"));
    // The mask leaves out the bits of group and others. The owner must end up with read and write
    // and without execute, so the mode 0 of the old file is not carried over.
    EXPECT_EQ(std::filesystem::status(settings.path()).permissions() &
                  std::filesystem::perms::owner_all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(settings.readDefaultDir(), u"/new");
}

TEST(SettingsFile, storesTheLyricFolderInAFileOfItsOwnInUtf8)
{
    const TemporaryDirectory directory;
    const output::SettingsFile settings(directory / "config" / "Quillamy");
    // Writing accepts this name although reading it back as the default folder would give nullopt,
    // as the "windowsStyle" row shows. Only the stored bytes matter here.
    ASSERT_TRUE(settings.writeDefaultDir(u"D:\\歌词"));
    ASSERT_TRUE(settings.writeLyricFolder(u"/home/me/歌词 100%"));
    EXPECT_EQ(settings.lyricFolderPath(), directory / "config" / "Quillamy" / "lyric folder.dat");
    // The same two characters take three bytes each in UTF-8 here and two each in the GB18030
    // settings file. The percent sign is stored as it is.
    EXPECT_EQ(readBytes(settings.lyricFolderPath()), "/home/me/\xE6\xAD\x8C\xE8\xAF\x8D 100%\r\n");
    EXPECT_EQ(settings.readLyricFolder(), std::u16string(u"/home/me/歌词 100%"));
    // The settings file keeps its one line.
    EXPECT_EQ(readBytes(settings.path()), "D:\\\xB8\xE8\xB4\xCA\r\n");

    // A second write replaces the line instead of adding one, and again leaves the settings file
    // alone.
    ASSERT_TRUE(settings.writeLyricFolder(u"/other"));
    EXPECT_EQ(readBytes(settings.lyricFolderPath()), "/other\r\n");
    EXPECT_EQ(readBytes(settings.path()), "D:\\\xB8\xE8\xB4\xCA\r\n");
}

TEST(SettingsFile, readsTheLyricFoldersFirstLineAndSaysWhyItHasNone)
{
    const TemporaryDirectory directory;
    const output::SettingsFile settings(directory.path());
    // Unlike readDefaultDir, which answers nullopt, this reader returns a failure with a reason
    // when the file is missing.
    const files::Outcome<std::u16string> missing = settings.readLyricFolder();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().reason, "文件或目录不存在");

    ASSERT_TRUE(writeBytes(settings.lyricFolderPath(), "/a\r\n/b\r\n"));
    EXPECT_EQ(settings.readLyricFolder(), std::u16string(u"/a"));
    // An empty file is a success with an empty name, so a caller has to tell three results apart:
    // a failure, an empty string and a folder.
    ASSERT_TRUE(writeBytes(settings.lyricFolderPath(), ""));
    EXPECT_EQ(settings.readLyricFolder(), std::u16string());
    // Neither makes a settings file.
    EXPECT_FALSE(std::filesystem::exists(settings.path()));
}

TEST(SettingsFile, aLyricFolderThatCannotBeStoredIsAFailureWithItsReason)
{
    const TemporaryDirectory directory;
    // A regular file stands where the parent folder would be, so "taken/Quillamy" cannot be
    // created and the write must report this instead of passing in silence.
    ASSERT_TRUE(writeBytes(directory / "taken", "a file where the folder would be"));
    const output::SettingsFile settings(directory / "taken" / "Quillamy");
    const files::Outcome<void> written = settings.writeLyricFolder(u"/a");
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().reason.empty());
}

} // namespace
