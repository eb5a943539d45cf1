// lrc2txt --chinese through the real binary: the lyric text and the header values of the result in
// the chosen script, phrase by phrase, and everything else as it was.

#include "tests/support/files.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quillamy::test::ProgramRun;
using quillamy::test::TemporaryDirectory;

// A lyric file in UTF-8 with a header, a line sung twice, one that phrases decide, one that a
// region's forms decide, and a malformed tag whose message must stay as it is.
std::string lyric(std::string_view title, std::string_view phrase, std::string_view regional)
{
    // The phrase carries two time tags, 1 s and 4 s, and fills the artist header too, so one
    // conversion is seen in three places of the result. The malformed tag stands on the third line
    // after the headers, which is the fifth line of the file.
    return "[ti:" + std::string(title) + "]\r\n[ar:" + std::string(phrase) +
        "]\r\n[00:01.00][00:04.00]" + std::string(phrase) + "\r\n[00:02.00]" +
        std::string(regional) + "\r\n[00:0x.00]坏\r\n[00:03.00]" + std::string(regional) + "\r\n";
}

// Builds the text expected for lyric() called with the same three strings, or with their converted
// forms when a conversion is asked for.
std::string result(std::string_view title, std::string_view phrase, std::string_view regional)
{
    // Lines come in order of time, not of the file: phrase at 1 s, regional at 2 s and 3 s, phrase
    // again at 4 s. The 坏 line has no readable time, so it is absent.
    return "     歌曲：" + std::string(title) + "\r\n     艺术家：" + std::string(phrase) + "\r\n" +
        std::string(phrase) + "\r\n" + std::string(regional) + "\r\n" + std::string(regional) +
        "\r\n" + std::string(phrase) + "\r\n\r\n";
}

constexpr std::string_view problems =
    "标准输入: 此次转换共有1处报错\n"
    "*错误*1   正文第3行第1个时间标记[00:0x.00]格式有误，在该时间点不予显示！\n";

// One row of the conversion table: three strings that go into lyric() and the three that result()
// should then hold.
struct ChineseCase
{
    const char *name;
    const char *conversion;
    // The title, a line whose right conversion takes more than one character at a time, and a
    // line that the region's forms or vocabulary decide: as written, and as converted.
    const char *title;
    const char *phrase;
    const char *regional;
    const char *convertedTitle;
    const char *convertedPhrase;
    const char *convertedRegional;

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in its reports
    // instead of the raw members.
    friend void PrintTo(const ChineseCase &row, std::ostream *out) { *out << row.name; }
};

class Lrc2txtChinese : public ::testing::TestWithParam<ChineseCase>
{
protected:
    // Passes the lyric through standard input, so no lyric file has to exist in the working
    // directory.
    ProgramRun run(const std::vector<std::string> &arguments, std::string_view input = {})
    {
        return quillamy::test::runProgram(
            LRC2TXT, arguments, work.path(), streams.path(),
            {.input = input, .inputPath = {}, .terminal = false, .memoryLimit = 0});
    }

    TemporaryDirectory streams;
    TemporaryDirectory work;
};

// Runs each row twice, with the option and without it, so that a difference in the text can only
// come from the conversion.
TEST_P(Lrc2txtChinese, convertsTheLyricTextAndTheHeaderValuesOnly)
{
    const ChineseCase &row = GetParam();
    const ProgramRun converted =
        run({"--chinese", row.conversion, "--stdout", "--encoding", "utf-8", "-"},
            lyric(row.title, row.phrase, row.regional));
    // The malformed tag makes the status 1 although the rest of the lyric is still converted and
    // written.
    EXPECT_EQ(converted.status, 1) << converted.err;
    EXPECT_EQ(converted.out,
              result(row.convertedTitle, row.convertedPhrase, row.convertedRegional));
    EXPECT_EQ(converted.err, problems);

    // Without the option the same file gives its text as it stands.
    const ProgramRun plain =
        run({"--stdout", "--encoding", "utf-8", "-"}, lyric(row.title, row.phrase, row.regional));
    EXPECT_EQ(plain.out, result(row.title, row.phrase, row.regional));
    EXPECT_EQ(plain.err, problems);
}

// In the phrase, 发 must become 髮 and 干 must become 乾 while 后 stays as it is, which a fixed
// character-by-character table could not promise. The regional line separates the variants: 里
// gives 裏 for s2t and s2hk but 裡 for s2tw, and only s2twp turns 鼠标 into 滑鼠. Rows towards
// simplified run the other way.
INSTANTIATE_TEST_SUITE_P(
    EveryConversion, Lrc2txtChinese,
    ::testing::Values(ChineseCase {"s2t", "s2t", "头发", "天后的头发很干净", "梦里面说着为什么",
                                   "頭髮", "天后的頭髮很乾淨", "夢裏面說着爲什麼"},
                      ChineseCase {"s2tw", "s2tw", "头发", "天后的头发很干净", "梦里面说着为什么",
                                   "頭髮", "天后的頭髮很乾淨", "夢裡面說著為什麼"},
                      ChineseCase {"s2twp", "s2twp", "软件", "天后的头发很干净", "我的软件和鼠标",
                                   "軟體", "天后的頭髮很乾淨", "我的軟體和滑鼠"},
                      ChineseCase {"s2hk", "s2hk", "头发", "天后的头发很干净", "梦里面说着为什么",
                                   "頭髮", "天后的頭髮很乾淨", "夢裏面説着為什麼"},
                      ChineseCase {"t2s", "t2s", "頭髮", "天后的頭髮很乾淨", "夢裏面說着爲什麼",
                                   "头发", "天后的头发很干净", "梦里面说着为什么"},
                      ChineseCase {"tw2s", "tw2s", "頭髮", "天后的頭髮很乾淨", "夢裡面說著為什麼",
                                   "头发", "天后的头发很干净", "梦里面说着为什么"},
                      ChineseCase {"tw2sp", "tw2sp", "軟體", "天后的頭髮很乾淨", "我的軟體和滑鼠",
                                   "软件", "天后的头发很干净", "我的软件和鼠标"},
                      ChineseCase {"hk2s", "hk2s", "頭髮", "天后的頭髮很乾淨", "夢裏面説着為什麼",
                                   "头发", "天后的头发很干净", "梦里面说着为什么"}),
    [](const ::testing::TestParamInfo<ChineseCase> &row) { return std::string(row.param.name); });

class Lrc2txtChineseRun : public ::testing::Test
{
protected:
    ProgramRun run(const std::vector<std::string> &arguments)
    {
        return quillamy::test::runProgram(LRC2TXT, arguments, work.path(), streams.path(), {});
    }

    TemporaryDirectory streams;
    TemporaryDirectory work;
};

// Four ways to misuse the option: an unknown name, a known name in capitals, a missing value, and
// the option together with --check.
TEST_F(Lrc2txtChineseRun, refusesAnUnknownConversionBeforeWritingAnything)
{
    ASSERT_TRUE(quillamy::test::writeBytes(work / "a.lrc", "[00:01.00]头发\n"));
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string> {"--chinese", "s2j", "-o", "out", "a.lrc"},
          std::vector<std::string> {"--chinese=S2T", "a.lrc"},
          std::vector<std::string> {"a.lrc", "--chinese"},
          std::vector<std::string> {"--check", "--chinese", "s2t", "a.lrc"}}) {
        const ProgramRun outcome = run(arguments);
        // Status 2 marks a refused command line, as distinct from the 1 that a faulty lyric gives.
        EXPECT_EQ(outcome.status, 2) << arguments.front();
        EXPECT_TRUE(outcome.err.starts_with("lrc2txt: ")) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        // The lyric must be the only file left, so even the row with -o has put no file into its
        // output directory.
        EXPECT_EQ(quillamy::test::filesBelow(work.path()), std::set<std::string> {"a.lrc"});
    }
    const ProgramRun unknown = run({"--chinese", "s2j", "a.lrc"});
    EXPECT_EQ(unknown.err,
              "lrc2txt: 不支持的简繁转换“s2j”，可用 s2t、s2tw、s2twp、s2hk、t2s、tw2s、tw2sp、hk2s"
              "（用法见“lrc2txt --help”）\n");
}

// Converts the same six files with one job and with six, into separate directories, and compares
// the results byte by byte.
TEST_F(Lrc2txtChineseRun, convertsSeveralFilesAtOnceAsItDoesOneByOne)
{
    std::vector<std::string> arguments = {"--chinese", "s2twp", "-q"};
    for (int k = 0; k < 6; ++k) {
        const std::string name = "song" + std::to_string(k) + ".lrc";
        std::string text = "[ti:软件" + std::to_string(k) + "]\n";
        for (int line = 0; line < 200; ++line)
            text += "[00:" + std::to_string(10 + line % 50) + ".00]头发和鼠标" +
                std::to_string(line % 7) + "\n";
        ASSERT_TRUE(quillamy::test::writeBytes(work / name, text));
        arguments.push_back(name);
    }
    std::vector<std::string> oneByOne = arguments;
    oneByOne.insert(oneByOne.begin(), {"-j", "1", "-o", "one"});
    std::vector<std::string> atOnce = arguments;
    atOnce.insert(atOnce.begin(), {"-j", "6", "-o", "many"});
    ASSERT_EQ(run(oneByOne).status, 0);
    ASSERT_EQ(run(atOnce).status, 0);
    for (int k = 0; k < 6; ++k) {
        const std::string name = "song" + std::to_string(k) + ".txt";
        const std::string one = quillamy::test::readBytes(work / "one" / name);
        // Equality alone would also hold if neither run converted anything, hence the search for
        // the converted title below.
        EXPECT_EQ(one, quillamy::test::readBytes(work / "many" / name)) << name;
        // The title's 軟體, in GB18030.
        EXPECT_NE(one.find("\xdc\x9b\xf3\x77"), std::string::npos) << name;
    }
}

TEST_F(Lrc2txtChineseRun, convertsTheLinesThatTheTranslationStepKeeps)
{
    ASSERT_TRUE(quillamy::test::writeBytes(work / "a.lrc",
                                           "[00:01.00]天后的头发\n[00:01.00]Her hair\n"
                                           "[00:02.00]干净\n[00:02.00]clean\n"));
    // Two lines with the same time are an original and its translation. The mode picks which of
    // them remain, and the English ones pass through the conversion unchanged.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"both", "天后的頭髮\r\nHer hair\r\n乾淨\r\nclean\r\n\r\n"},
        {"original", "天后的頭髮\r\n乾淨\r\n\r\n"},
        {"translation", "Her hair\r\nclean\r\n\r\n"},
    };
    for (const auto &[mode, result] : rows) {
        const ProgramRun converted = run({"--translation", mode, "--chinese", "s2t", "--stdout",
                                          "--encoding", "utf-8", "a.lrc"});
        EXPECT_EQ(converted.status, 0) << mode << converted.err;
        EXPECT_EQ(converted.out, result) << mode;
    }
}

// The second file holds 后 and 乾 in words that traditional text writes that way too, so it must
// draw no note.
TEST_F(Lrc2txtChineseRun, checkNotesAFileThatMixesTheScripts)
{
    ASSERT_TRUE(quillamy::test::writeBytes(work / "mixed.lrc",
                                           "[ti:x]\n[00:01.00]天后\n"
                                           "[00:02.00]头发\n[00:03.00]乾淨\n"));
    ASSERT_TRUE(quillamy::test::writeBytes(work / "traditional.lrc",
                                           "[00:01.00]皇后的頭髮\n[00:02.00]乾坤\n"));
    const ProgramRun text = run({"--check", "mixed.lrc", "traditional.lrc"});
    EXPECT_EQ(text.status, 0) << text.err;
    // Here lines are counted from the top of the file, headers included. Columns count characters
    // from 1: the tag takes ten, 乾 is the eleventh and 淨 the twelfth. 乾 is passed over because
    // simplified text uses it as well, as in 乾坤.
    EXPECT_EQ(text.out,
              "mixed.lrc:4:12: note: 简繁混用：第3行的“头”只见于简体，第4行的“淨”只见于繁体 "
              "[mixed-script]\n");
    // A note is neither an error nor a warning.
    EXPECT_EQ(text.err,
              "lrc2txt: 共检查 2 个文件：有错误 0 个，无法读取 0 个；共 0 处错误，0 处警告\n");

    const ProgramRun json = run({"--check", "--format", "json", "mixed.lrc"});
    // The search is on raw text, so it depends on the space after the colon in the JSON.
    EXPECT_NE(json.out.find("\"severity\": \"note\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"rule\": \"mixed-script\""), std::string::npos) << json.out;
}

} // namespace
