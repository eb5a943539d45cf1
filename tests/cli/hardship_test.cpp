// lrc2txt through the real binary where a user's setting is against it: standard streams closed
// at start, standard input named in several ways, reports of millions of problems.

#include "tests/support/files.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace quillamy::test;

// A lyric file of `lines` good lines, each followed by a problem.
std::string lyricWithProblems(int lines)
{
    std::string text;
    for (int k = 0; k < lines; ++k)
        text += "[00:01.00]good " + std::to_string(k) + "\n[00:36.xx]bad\n";
    return text;
}

class Lrc2txtHardship : public ::testing::Test
{
protected:
    TemporaryDirectory root;
    fs::path work = root / "work";

    void SetUp() override { fs::create_directories(work); }

    ProgramRun run(const std::vector<std::string> &arguments, std::string_view input = {},
                   const std::vector<int> &closedStreams = {})
    {
        RunSetting setting;
        setting.input = input;
        setting.closedStreams = closedStreams;
        ProgramRun outcome = runProgram(LRC2TXT, arguments, work, root.path(), setting);
        EXPECT_FALSE(outcome.signalled) << "lrc2txt ended by a signal";
        return outcome;
    }
    void put(const fs::path &name, std::string_view bytes)
    {
        ASSERT_TRUE(writeBytes(work / name, bytes)) << name;
    }
    // Every file below `folder` with its bytes.
    std::map<std::string, std::string> results(const fs::path &folder)
    {
        std::map<std::string, std::string> found;
        for (const std::string &name : filesBelow(work / folder))
            found.emplace(name, readBytes(work / folder / name));
        return found;
    }
    // The names of the files that differ from `expected` or are missing or added.
    static std::set<std::string> differing(const std::map<std::string, std::string> &found,
                                           const std::map<std::string, std::string> &expected)
    {
        std::set<std::string> names;
        for (const auto &[name, bytes] : found)
            if (const auto other = expected.find(name);
                other == expected.end() || other->second != bytes)
                names.insert(name);
        for (const auto &[name, bytes] : expected)
            if (!found.contains(name))
                names.insert(name);
        return names;
    }
};

// Started without standard error or output, the batch writes every result as it does with them
// open: no result file takes the descriptor of a closed stream, so no message ends up in one.
TEST_F(Lrc2txtHardship, closedStandardStreamsLeaveEveryResultAsWithThemOpen)
{
    for (int k = 0; k < 120; ++k)
        put(fs::path("in") / ("p" + std::to_string(1000 + k) + ".lrc"), lyricWithProblems(60));
    const ProgramRun open = run({"-j", "16", "-o", "open", "in"});
    ASSERT_EQ(open.status, 1) << open.err;
    const auto expected = results("open");
    ASSERT_EQ(expected.size(), 120u);
    struct Row
    {
        const char *name;
        std::vector<int> closed;
    };
    for (const Row &row : {Row {"standard error", {2}}, Row {"standard output", {1}},
                           Row {"both", {1, 2}}, Row {"all three", {0, 1, 2}}}) {
        SCOPED_TRACE(row.name);
        const ProgramRun closed = run({"-j", "16", "-o", "closed", "in"}, {}, row.closed);
        EXPECT_EQ(closed.status, open.status);
        EXPECT_EQ(differing(results("closed"), expected), std::set<std::string> {});
        fs::remove_all(work / "closed");
    }
}

// Standard input's result goes to a closed standard output: that fails, and is counted as a
// failure, while the other results are written in full and nothing else lands anywhere.
TEST_F(Lrc2txtHardship, aResultForAClosedStandardOutputFailsAndTheOthersStandWhole)
{
    std::vector<std::string> arguments {"-j", "8"};
    for (int k = 0; k < 20; ++k) {
        const std::string name = "p" + std::to_string(10 + k) + ".lrc";
        put(name, lyricWithProblems(1000));
        arguments.push_back(name);
        // Standard input among the others, so that its result is written while theirs are.
        if (k == 10)
            arguments.push_back("-");
    }
    const std::string input = lyricWithProblems(5000);
    const ProgramRun open = run(arguments, input);
    ASSERT_EQ(open.status, 1) << open.err;
    const auto expected = results(".");
    for (const std::string &name : filesBelow(work))
        if (name.ends_with(".txt"))
            fs::remove(work / name);
    const ProgramRun closed = run(arguments, input, {1});
    EXPECT_EQ(closed.status, 2);
    EXPECT_NE(closed.err.find("标准输出: 无法写入"), std::string::npos);
    EXPECT_NE(closed.err.find("失败 1 个"), std::string::npos);
    EXPECT_EQ(differing(results("."), expected), std::set<std::string> {});
}

} // namespace
