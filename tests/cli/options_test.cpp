// lrc2txt's command line, parsed without running anything.

#include "cli/options.h"
#include "version.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace quillamy;
using cli::Action;

struct OptionCase
{
    const char *name;
    std::vector<std::string_view> arguments;
    // What the parse gives: the options, or a part of the message for a wrong command line.
    cli::Options options;
    std::string mistake;

    friend void PrintTo(const OptionCase &row, std::ostream *out) { *out << row.name; }
};

cli::Options convert(std::vector<std::string> paths)
{
    cli::Options options;
    options.paths = std::move(paths);
    return options;
}

cli::Options with(cli::Options options, auto &&change)
{
    change(options);
    return options;
}

class OptionParsing : public ::testing::TestWithParam<OptionCase>
{ };

TEST_P(OptionParsing, givesTheOptionsOrTheFirstMistake)
{
    const OptionCase &row = GetParam();
    const files::Outcome<cli::Options> parsed = cli::parseOptions(row.arguments);
    if (!row.mistake.empty()) {
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().reason.find(row.mistake), std::string::npos)
            << parsed.error().reason;
        return;
    }
    ASSERT_TRUE(parsed) << parsed.error().reason;
    EXPECT_EQ(parsed->action, row.options.action);
    EXPECT_EQ(parsed->outputDir, row.options.outputDir);
    EXPECT_EQ(parsed->toStdout, row.options.toStdout);
    EXPECT_EQ(parsed->encoding, row.options.encoding);
    EXPECT_EQ(parsed->recursive, row.options.recursive);
    EXPECT_EQ(parsed->quiet, row.options.quiet);
    EXPECT_EQ(parsed->jobs, row.options.jobs);
    EXPECT_EQ(parsed->paths, row.options.paths);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionParsing,
    ::testing::Values(
        OptionCase {"onePath", {"a.lrc"}, convert({"a.lrc"}), {}},
        OptionCase {"groupedLetters",
                    {"-rq", "d"},
                    with(convert({"d"}), [](cli::Options &o) { o.recursive = o.quiet = true; }),
                    {}},
        OptionCase {"outputDirectoryJoined",
                    {"-oout", "a.lrc"},
                    with(convert({"a.lrc"}), [](cli::Options &o) { o.outputDir = "out"; }),
                    {}},
        OptionCase {"outputDirectoryApart",
                    {"-r", "-o", "out", "a.lrc"},
                    with(convert({"a.lrc"}),
                         [](cli::Options &o) {
                             o.outputDir = "out";
                             o.recursive = true;
                         }),
                    {}},
        OptionCase {
            "encodingInAnyCase",
            {"--encoding=UTF-8", "a.lrc"},
            with(convert({"a.lrc"}), [](cli::Options &o) { o.encoding = files::Encoding::utf8; }),
            {}},
        OptionCase {"encodingApart",
                    {"--encoding", "gb18030", "--stdout", "-"},
                    with(convert({"-"}), [](cli::Options &o) { o.toStdout = true; }),
                    {}},
        OptionCase {"pathsAfterTheEndOfOptions", {"--", "-q", "--x"}, convert({"-q", "--x"}), {}},
        OptionCase {"helpWinsOverMistakes",
                    {"--bogus", "--help"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::help; }),
                    {}},
        OptionCase {"helpWinsOverVersion",
                    {"--version", "-h"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::help; }),
                    {}},
        OptionCase {"version",
                    {"--version"},
                    with(cli::Options(), [](cli::Options &o) { o.action = Action::version; }),
                    {}},
        OptionCase {"noPath", {"-r"}, {}, "没有给出要转换的文件或目录"},
        OptionCase {"unknownLongOption", {"--bogus", "a"}, {}, "未知选项“--bogus”"},
        OptionCase {"unknownLetter", {"-x", "a"}, {}, "未知选项“-x”"},
        OptionCase {"unknownEncoding", {"--encoding", "latin1", "a"}, {}, "不支持的编码“latin1”"},
        OptionCase {"encodingWithoutName", {"a", "--encoding"}, {}, "缺少编码名称"},
        OptionCase {"outputWithoutDirectory", {"a", "-o"}, {}, "缺少输出目录"},
        OptionCase {"emptyOutputDirectory", {"-o", "", "a"}, {}, "输出目录为空"},
        OptionCase {"outputAndStandardOutput", {"-o", "d", "--stdout", "a"}, {}, "不能同时使用"},
        OptionCase {"standardInputTwice", {"-", "-"}, {}, "只能读取一次"},
        OptionCase {"jobsApart",
                    {"-j", "4", "a"},
                    with(convert({"a"}), [](cli::Options &o) { o.jobs = 4; }),
                    {}},
        OptionCase {"jobsJoinedAfterOtherLetters",
                    {"-qj12", "a"},
                    with(convert({"a"}),
                         [](cli::Options &o) {
                             o.quiet = true;
                             o.jobs = 12;
                         }),
                    {}},
        OptionCase {"jobsWithoutCount", {"a", "-j"}, {}, "缺少同时转换的文件数"},
        OptionCase {"jobsOfNone", {"-j0", "a"}, {}, "“0”不是正整数"},
        OptionCase {"jobsNotANumber", {"-j", "x2", "a"}, {}, "“x2”不是正整数"},
        OptionCase {"firstMistakeIsTold", {"--bogus", "-x"}, {}, "“--bogus”"}),
    [](const ::testing::TestParamInfo<OptionCase> &row) { return std::string(row.param.name); });

TEST(OptionText, versionNamesTheProgramAndItsVersion)
{
    EXPECT_EQ(cli::versionText(), "lrc2txt " + std::string(version) + "\n");
    EXPECT_NE(cli::helpText().find("用法：lrc2txt"), std::string::npos);
}

} // namespace
