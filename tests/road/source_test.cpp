// The one expander of both programs: which sources the paths of a command line stand for, and
// what it tells of the paths that give none.

#include "road/source.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace quillamy;
namespace fs = std::filesystem;

// What the expander told, one line each, in order.
struct Told
{
    // Tests compare this list whole, so a callback that is missing, extra or out of order fails
    // them.
    std::vector<std::string> lines;

    // The lambdas hold `this`, so a Told must stay in place and outlive whatever uses its
    // listener. The tests declare it before their Sources, which makes it go last.
    road::ExpansionListener listener()
    {
        // Designated initializers must follow the order in which ExpansionListener declares its
        // members.
        return {.unreadablePath =
                    [this](const fs::path &path, int error) {
                        // Only the last part of the path is kept, because the temporary directory
                        // has another name in each run.
                        lines.push_back("unreadable " + path.filename().string() + " " +
                                        std::to_string(error));
                    },
                .unreadableFolder =
                    [this](const fs::path &folder, int error) {
                        lines.push_back("unreadable folder " + folder.filename().string() + " " +
                                        std::to_string(error));
                    },
                .emptyFolder =
                    [this](const fs::path &folder) {
                        lines.push_back("empty " + folder.filename().string());
                    }};
    }
};

// Reduces sources to file names, so that expectations can be written without the temporary
// directory's path.
std::vector<std::string> names(const std::vector<road::Source> &sources)
{
    std::vector<std::string> shown;
    for (const road::Source &source : sources)
        shown.push_back(source.isStandardInput() ? "<stdin>" : source.path.filename().string());
    return shown;
}

// Four calls name two files, and two sources must come out. "b.lrc" stays ahead of "a.LRC" because
// it was named first, though it sorts after it.
TEST(Sources, takesAFileNamedTwiceOnceWhereItWasNamedFirst)
{
    const test::TemporaryDirectory directory;
    ASSERT_TRUE(test::writeBytes(directory / "b.lrc", "[00:01.00]b\n"));
    ASSERT_TRUE(test::writeBytes(directory / "a.LRC", "[00:01.00]a\n"));
    // Lies in the folder that is added below and must not show up among the sources.
    ASSERT_TRUE(test::writeBytes(directory / "notes.txt", "not a lyric\n"));
    fs::create_symlink(directory / "b.lrc", directory / "link.lrc");

    Told told;
    road::Sources sources(road::Depth::folderOnly, told.listener());
    // The same file by its path, through a link, through its folder and by a path with a detour.
    sources.add(directory / "b.lrc");
    // The link leads to a file already taken, so "link.lrc" must not appear as a source of its
    // own.
    sources.add(directory / "link.lrc");
    sources.add(directory.path());
    // The "." makes this path differ as text from the folder's own entry, so comparing spellings
    // alone would not find the repeat.
    sources.add(directory / "." / "a.LRC");

    EXPECT_EQ(names(sources.sources()), (std::vector<std::string> {"b.lrc", "a.LRC"}));
    EXPECT_EQ(sources.fileIds().size(), 2u);
    // A repeated file is dropped without a word to the listener.
    EXPECT_TRUE(told.lines.empty());
}

TEST(Sources, namesStandardInputByEitherOfItsNamesAsOftenAsGiven)
{
    Told told;
    road::Sources sources(road::Depth::folderOnly, told.listener());
    const std::vector<std::string> paths {"-", "/dev/stdin"};
    sources.add(paths);

    // An assertion that ends the test, since the lines below index both elements.
    ASSERT_EQ(sources.sources().size(), 2u);
    EXPECT_TRUE(sources.sources()[0].isStandardInput());
    EXPECT_TRUE(sources.sources()[1].isStandardInput());
    EXPECT_EQ(sources.sources()[0].name(), road::standardInputName);
    EXPECT_EQ(sources.sources()[1].path, "/dev/stdin");
    // Standard input leaves no file id, and unlike a file named twice it is listed twice.
    EXPECT_TRUE(sources.fileIds().empty());
}

TEST(Sources, tellsOfMissingPathsAndFoldersWithoutLyricFiles)
{
    const test::TemporaryDirectory directory;
    fs::create_directory(directory / "empty");
    fs::create_directories(directory / "deep" / "inner");
    ASSERT_TRUE(test::writeBytes(directory / "deep" / "inner" / "x.lrc", "[00:01.00]x\n"));

    Told told;
    // "deep" holds no lyric file directly, only one in "inner", so at this depth it counts as
    // empty just as "empty" does.
    road::Sources flat(road::Depth::folderOnly, told.listener());
    flat.add(directory / "missing.lrc");
    flat.add(directory / "empty");
    flat.add(directory / "deep");
    EXPECT_TRUE(flat.sources().empty());
    EXPECT_EQ(told.lines,
              (std::vector<std::string> {"unreadable missing.lrc " + std::to_string(ENOENT),
                                         "empty empty", "empty deep"}));

    // Without a word for them, paths that cannot be examined stay in their place, to be read.
    Told quiet;
    // A copy of the listener with one callback taken out; the other two still write to `quiet`.
    road::ExpansionListener kept = quiet.listener();
    kept.unreadablePath = {};
    road::Sources inOrder(road::Depth::folderOnly, kept);
    inOrder.add(directory / "missing.lrc");
    inOrder.add(directory / "deep" / "inner" / "x.lrc");
    EXPECT_EQ(names(inOrder.sources()), (std::vector<std::string> {"missing.lrc", "x.lrc"}));
    EXPECT_TRUE(quiet.lines.empty());

    Told below;
    // The same folder that was told of as empty above now gives x.lrc, because the search goes
    // below it.
    road::Sources deep(road::Depth::subfolders, below.listener());
    deep.add(directory / "deep");
    EXPECT_EQ(names(deep.sources()), (std::vector<std::string> {"x.lrc"}));
    EXPECT_TRUE(below.lines.empty());
}

TEST(Sources, tellsOfAFolderThatCannotBeRead)
{
    if (test::runningAsRoot())
        GTEST_SKIP() << "root reads every folder";
    // Its destructor gives the owner's permissions back before removing, so the closed folder does
    // not stay behind.
    const test::TemporaryDirectory directory;
    fs::create_directory(directory / "closed");
    fs::permissions(directory / "closed", fs::perms::none);

    Told told;
    road::Sources sources(road::Depth::folderOnly, told.listener());
    // The folder itself can still be examined, as that needs rights on its parent only; listing
    // its entries is what fails. Hence "unreadable folder" is expected, and neither "unreadable"
    // nor "empty".
    sources.add(directory / "closed");
    EXPECT_TRUE(sources.sources().empty());
    EXPECT_EQ(told.lines,
              (std::vector<std::string> {"unreadable folder closed " + std::to_string(EACCES)}));
}

} // namespace
