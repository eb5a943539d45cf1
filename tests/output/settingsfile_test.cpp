// The settings file: what is stored, and what counts as no settings file at all.

#include "output/settingsfile.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace quillamy;
using test::readBytes;
using test::TemporaryDirectory;
using test::writeBytes;

struct StoredCase
{
    const char *name;
    std::string contents;
    std::optional<std::u16string> folder;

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

INSTANTIATE_TEST_SUITE_P(
    Contents, SettingsFileRead,
    ::testing::Values(StoredCase {"comma", "/home/a,b\r\n", u"/home/a,b"},
                      StoredCase {"blanksAndQuotes", "  \"/x y\"\r\n", u"  \"/x y\""},
                      StoredCase {"carriageReturnAlone", "/a\r/b\r", u"/a"},
                      StoredCase {"noLineEnd", "/a", u"/a"},
                      StoredCase {"gb18030", "D:\\\xB8\xE8\xB4\xCA\r\n", u"D:\\歌词"},
                      StoredCase {"emptyFile", "", std::nullopt},
                      StoredCase {"emptyFirstLine", "\r\n/somewhere\r\n", std::nullopt}),
    [](const ::testing::TestParamInfo<StoredCase> &row) { return std::string(row.param.name); });

TEST(SettingsFile, countsAFolderInItsPlaceAsNoSettingsFile)
{
    const TemporaryDirectory directory;
    const output::SettingsFile settings(directory.path());
    std::filesystem::create_directories(settings.path());
    EXPECT_EQ(settings.readDefaultDir(), std::nullopt);
}

TEST(SettingsFile, storesTheFolderAsOneLineInGb18030WithItsFolders)
{
    const TemporaryDirectory directory;
    const output::SettingsFile settings(directory / "config" / "Quillamy");
    ASSERT_TRUE(settings.writeDefaultDir(u"D:\\歌词"));
    EXPECT_EQ(readBytes(directory / "config" / "Quillamy" / "default path.dat"),
              "D:\\\xB8\xE8\xB4\xCA\r\n");
    EXPECT_EQ(settings.readDefaultDir(), u"D:\\歌词");
}

} // namespace
