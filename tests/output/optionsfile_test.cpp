// The desktop program's options file: what a file gives, what counts as no options, and that a
// write keeps what it does not know and leaves the settings file alone.

#include "output/optionsfile.h"
#include "output/settingsfile.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace quillamy;
using test::readBytes;
using test::TemporaryDirectory;
using test::writeBytes;

// Checks how options are read from a JSON file, changed in memory and written back, with real
// files in temporary directories. Reading never reports an error here: a missing file, broken text
// or a value of the wrong type shows up as an option without a value. Writing does report failure,
// and must keep both unknown entries and the settings file in the same folder.
TEST(OptionsFile, readsTheOptionsOfItsTypesAndCountsAnythingElseAsMissing)
{
    // The optionals hold what a caller should get, with std::nullopt for an option that counts as
    // missing.
    struct Row
    {
        const char *name;
        std::string contents;
        std::optional<std::string> translation;
        std::optional<bool> dropCredits;
    };
    // One bad value costs only that option, but text that does not parse costs the whole file:
    // brokenJson has a complete translation before the break and still gives none. The byte FF
    // never occurs in UTF-8.
    const std::array rows {
        Row {"bothOptions", R"({"translation": "both", "dropCredits": true})", "both", true},
        Row {"oneOption", R"({"dropCredits": false})", std::nullopt, false},
        Row {"wrongTypes", R"({"translation": 3, "dropCredits": "yes"})", std::nullopt,
             std::nullopt},
        Row {"brokenJson", R"({"translation": "both", )", std::nullopt, std::nullopt},
        Row {"notAnObject", R"(["translation", "both"])", std::nullopt, std::nullopt},
        Row {"empty", "", std::nullopt, std::nullopt},
        Row {"notUtf8", "{\"translation\": \"\xFF\"}", std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        const TemporaryDirectory directory;
        output::OptionsFile options(directory.path());
        ASSERT_TRUE(writeBytes(options.path(), row.contents)) << row.name;
        options.read();
        EXPECT_EQ(options.text("translation"), row.translation) << row.name;
        EXPECT_EQ(options.flag("dropCredits"), row.dropCredits) << row.name;
    }
}

TEST(OptionsFile, aMissingFileOrFolderGivesNoOptions)
{
    const TemporaryDirectory directory;
    output::OptionsFile options(directory / "not yet" / "there");
    // Set before the read, so the test also shows that reading a missing file drops what was in
    // memory.
    options.setFlag("dropCredits", true);
    options.read();
    EXPECT_EQ(options.flag("dropCredits"), std::nullopt);
}

TEST(OptionsFile, writesItsOptionsWholeAndKeepsThoseItDoesNotKnow)
{
    const TemporaryDirectory directory;
    const std::filesystem::path folder = directory / "config" / "quillamy";
    const output::SettingsFile settings(folder);
    ASSERT_TRUE(settings.writeDefaultDir(u"/home/user/歌词"));
    const std::string settingsBytes = readBytes(settings.path());

    output::OptionsFile options(folder);
    // Both files must share a folder, or the check at the end that the settings file is untouched
    // would mean little.
    ASSERT_EQ(options.path().parent_path(), settings.path().parent_path());
    ASSERT_TRUE(
        writeBytes(options.path(), R"({"later": {"nested": [1, 2]}, "translation": "keep"})"));
    options.read();
    options.setText("translation", "original");
    options.setFlag("dropCredits", true);
    ASSERT_TRUE(options.write());

    const nlohmann::json written = nlohmann::json::parse(readBytes(options.path()));
    // Compares parsed values, so the order of keys and the spacing are free.
    EXPECT_EQ(written,
              nlohmann::json::parse(
                  R"({"later": {"nested": [1, 2]}, "translation": "original",
                               "dropCredits": true})"));
    // A new object can know the options only from the file.
    output::OptionsFile again(folder);
    again.read();
    EXPECT_EQ(again.text("translation"), "original");
    EXPECT_EQ(again.flag("dropCredits"), true);
    // The settings file keeps its one line.
    EXPECT_EQ(readBytes(settings.path()), settingsBytes);
    // Exactly two names, so a temporary file left by the write would fail here.
    EXPECT_EQ(test::filesBelow(folder),
              (std::set<std::string> {"default path.dat", "options.json"}));
}

TEST(OptionsFile, aWriteThatFailsLeavesTheOlderFileAsItWas)
{
    const TemporaryDirectory directory;
    // A file where the folder should be: the folder cannot be made.
    ASSERT_TRUE(writeBytes(directory / "blocked", "x"));
    output::OptionsFile options(directory / "blocked");
    options.setFlag("dropCredits", true);
    // The failure comes back as false, and the file that blocks the folder keeps its contents.
    EXPECT_FALSE(options.write());
    EXPECT_EQ(readBytes(directory / "blocked"), "x");
}

} // namespace
