// lrc2txt --check and --strip-word-times through the real binary: small lyric files in a
// temporary directory, and what the program printed, left and ended with.

#include "tests/support/files.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy::test;
using nlohmann::json;

// The bytes of `text` in UTF-16LE behind its byte-order mark.
std::string utf16le(std::u16string_view text)
{
    // The mark is U+FEFF with its low byte first. The loop writes every unit the same way round,
    // so 'a' (0x0061) becomes 61 00. A character beyond the basic plane goes out as its two
    // surrogate units, in their order.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Ends every line with a line feed, the last one too, so an empty list gives an empty string. That
// is what the check of a clean file has to print.
std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// GoogleTest builds a new fixture object for each test and each parameter row, so every run starts
// with an empty folder of its own and the file names can be reused between tests.
class Lrc2txtCheck : public ::testing::Test
{
protected:
    TemporaryDirectory root;
    // Built from root, so it has to be declared after it: members are initialised in the order of
    // their declaration. The tests list the files below work alone, so whatever lies directly in
    // root does not count as left behind.
    fs::path work = root / "work";

    void SetUp() override { fs::create_directories(work); }

    // The program runs with work as its folder, so tests name files by relative paths, and the
    // expected output can hold those same short paths instead of the temporary ones. Without a
    // second argument, standard input is empty.
    ProgramRun run(const std::vector<std::string> &arguments, std::string_view input = {})
    {
        RunSetting setting;
        setting.input = input;
        return runProgram(LRC2TXT, arguments, work, root.path(), setting);
    }
    void put(const std::string &name, std::string_view bytes)
    {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper.
        // The calling test is marked as failed but runs on. The name may hold folders, as
        // "in/sub/c.lrc" does.
        ASSERT_TRUE(writeBytes(work / name, bytes)) << name;
    }

    // The text form rebuilt from the JSON form: the same lines, in the same order.
    static std::vector<std::string> textOfJson(const json &document)
    {
        // Each problem becomes "path:line:column: severity: message", followed by the optional
        // marks. Fields read with at() must be there: an absent one throws, which fails the test,
        // so this also checks the shape of the JSON form.
        std::vector<std::string> lines;
        for (const json &file : document) {
            for (const json &problem : file.at("problems")) {
                std::string line = file.at("path").get<std::string>() + ":" +
                    std::to_string(problem.at("line").get<int>()) + ":" +
                    std::to_string(problem.at("column").get<int>()) + ": " +
                    problem.at("severity").get<std::string>() + ": " +
                    problem.at("message").get<std::string>();
                // An absent "fixable" counts as false, so the program may leave the key out for
                // problems it cannot repair. This mark comes before the rule in brackets.
                if (problem.value("fixable", false))
                    line += " (可用 --fix 修正)";
                // The text form names the rule for warnings only. For errors nothing is added
                // here, so a wrong rule on an error would go unseen in this comparison; the test
                // checks it on its own.
                if (problem.at("severity") == "warning")
                    line += " [" + problem.at("rule").get<std::string>() + "]";
                lines.push_back(line);
            }
        }
        return lines;
    }
};

constexpr std::string_view badTag = "格式有误，在该时间点不予显示！";
constexpr std::string_view textBeforeTag = "行时间标记前有不合法字符，lrc格式错误，该行不予显示";

// One lyric file and what the check says about it. Findings follow their place in the file; where
// an error and a warning share a place, the error stands first, as the two findings at 1:1 in
// ByteOrderMark show.
struct CheckCase
{
    const char *name;
    // The raw bytes of the file, not necessarily UTF-8. It is a std::string and not a C string
    // because the UTF-16 row holds zero bytes, at which a C string would end.
    std::string lyric;
    std::string encoding; // as the JSON form names it
    // What the check prints after "song.lrc:", a line each, in this order.
    std::vector<std::string> findings;

    // GoogleTest finds this function by argument lookup and prints the row's name in its messages,
    // instead of a dump of the object's bytes.
    friend void PrintTo(const CheckCase &row, std::ostream *out) { *out << row.name; }
};

class CheckedFile : public Lrc2txtCheck, public ::testing::WithParamInterface<CheckCase>
{ };

// Runs once for each row of the three suites below. The text form is compared with the row, then
// the JSON form is turned back into text and compared with the same list, so the two forms cannot
// drift apart.
TEST_P(CheckedFile, printsEveryProblemAtItsLineAndColumnInBothForms)
{
    const CheckCase &row = GetParam();
    put("song.lrc", row.lyric);
    std::vector<std::string> expected;
    for (const std::string &finding : row.findings)
        expected.push_back("song.lrc:" + finding);
    // The exit status depends on errors alone: a file with nothing but warnings still ends with 0.
    // The search includes the colons and blanks around the word, so "1:11: error: ..." matches but
    // a message that merely mentions an error does not.
    const bool hasError =
        std::any_of(row.findings.begin(), row.findings.end(), [](const std::string &finding) {
            return finding.find(": error: ") != std::string::npos;
        });

    const ProgramRun text = run({"--check", "song.lrc"});
    EXPECT_EQ(text.out, joined(expected));
    EXPECT_EQ(text.status, hasError ? 1 : 0);
    EXPECT_EQ(text.err, "");

    // Uses the short option where the text run used the long one, so both spellings are covered,
    // and the status must not depend on the form of the output.
    const ProgramRun asJson = run({"-c", "--format", "json", "song.lrc"});
    EXPECT_EQ(asJson.status, text.status);
    const json document = json::parse(asJson.out);
    // Has to stop the test on failure: the array is const, and indexing a const json array beyond
    // its end is undefined.
    ASSERT_EQ(document.size(), 1u);
    EXPECT_EQ(document[0].at("path"), "song.lrc");
    EXPECT_EQ(document[0].at("encoding"), row.encoding);
    EXPECT_EQ(textOfJson(document), expected);
    // Errors carry a rule too, by the kind of their message.
    for (const json &problem : document[0].at("problems")) {
        // The rules of warnings were already compared above, as part of the rebuilt text.
        if (problem.at("severity") != "error")
            continue;
        const std::string message = problem.at("message");
        // The two kinds of error differ in how their message opens: beforeTag() starts with
        // "歌词正文第", malformed() with "正文第".
        EXPECT_EQ(problem.at("rule"),
                  message.starts_with("歌词正文第") ? "text-before-tag" : "malformed-tag")
            << message;
    }

    // Nothing but the lyric file is left.
    EXPECT_EQ(filesBelow(work), std::set<std::string> {"song.lrc"});
}

std::string malformed(int bodyline, int tag, std::string_view tagtext)
{
    return "正文第" + std::to_string(bodyline) + "行第" + std::to_string(tag) + "个时间标记" +
        std::string(tagtext) + std::string(badTag);
}

// Takes the body line, as malformed() does, but no tag number: the message speaks of the whole
// line, and only the column in front of it tells which tag has text before it.
std::string beforeTag(int bodyline)
{
    return "歌词正文第" + std::to_string(bodyline) + std::string(textBeforeTag);
}

// Columns count characters, not bytes or UTF-16 units: "[00:🎵1]" is 7 characters, so the next tag
// is at column 8, though it starts at byte 11. A byte-order mark takes no column. Some string
// literals are split because a hex escape takes in every hex digit that follows: "\xFF" directly
// before "a" would become one escape. Several findings of a kind can be gathered into one:
// UndecodableBytes reports two bytes at the place of the first, 2:12, and MixedLineEnds names only
// the first line that differs.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckedFile,
    ::testing::Values(
        CheckCase {"CleanFile", "[ti:晴天]\n[00:01.00]a\n[00:02.00]b\n", "utf-8", {}},
        CheckCase {"HeaderLinesBeforeTheBody",
                   "[ti:t]\n[ar:a]\n[al:b]\n[0x:00]a\n",
                   "utf-8",
                   {"4:1: error: " + malformed(1, 1, "[0x:00]")}},
        CheckCase {"SeveralTagsOnALine",
                   "[00:01.00][0x:00.00][00:02]lyric text\n",
                   "utf-8",
                   {"1:11: error: " + malformed(1, 2, "[0x:00.00]")}},
        CheckCase {"TextBeforeATagAfterBlanks",
                   "[00:01]a\n   ab[00:01]x\n",
                   "utf-8",
                   {"2:4: error: " + beforeTag(2)}},
        CheckCase {"TextBehindATag",
                   "[00:01.00]a[00:02.00]bc\n",
                   "utf-8",
                   {"1:11: error: " + beforeTag(1)}},
        CheckCase {"CharacterBeyondTheBasicPlaneBeforeTheTag",
                   "[00:\xF0\x9F\x8E\xB5"
                   "1][xx:yy]lyric text here\n",
                   "utf-8",
                   {"1:1: error: " +
                        malformed(1, 1,
                                  "[00:\xF0\x9F\x8E\xB5"
                                  "1]"),
                    "1:8: error: " + malformed(1, 2, "[xx:yy]")}},
        CheckCase {"ChineseCharactersInGb18030",
                   "[ti:\xC7\xE7\xCC\xEC]\r\n[00:\xB8\xE8\xB4\xCA][xx:yy]lyric text here\r\n",
                   "gb18030",
                   {"2:1: error: " + malformed(1, 1, "[00:歌词]"),
                    "2:8: error: " + malformed(1, 2, "[xx:yy]")}},
        CheckCase {"ProblemsInFileOrderNotInLogOrder",
                   "[aa:00]lyric text here\nz[00:01]\n",
                   "utf-8",
                   {"1:1: error: " + malformed(1, 1, "[aa:00]"), "2:1: error: " + beforeTag(2)}},
        CheckCase {"CarriageReturnsEndLines",
                   "[ti:t]\r\r[0x:00]a\r",
                   "utf-8",
                   {"3:1: error: " + malformed(2, 1, "[0x:00]")}},
        CheckCase {"SecondsOver59",
                   "[00:59.99]a\n[00:75.00]b\n[99:00]c\n[00:7x]d\n",
                   "utf-8",
                   {"2:1: warning: 时间标记[00:75.00]的秒数大于59，仍照写的计时 [seconds-over-59]",
                    "4:1: error: " + malformed(4, 1, "[00:7x]")}},
        CheckCase {
            "WordTimeTags",
            "[00:01.00]<00:01.00>你 <00:01.50>好\n[00:02.00]a<b>c<0:01.00>\n"
            "[00:03.00]x<00:03>y\n[0x:00]<00:04.00>z\n<00:05.00>no tag\n",
            "utf-8",
            {"1:11: warning: 歌词中留有2个逐字时间标记，如<00:01.00> [word-time-tags]",
             "3:12: warning: 歌词中留有1个逐字时间标记，如<00:03> [word-time-tags]",
             "4:1: error: " + malformed(4, 1, "[0x:00]"),
             "5:1: warning: 此行没有时间标记，不写进结果：“<00:05.00>no tag” [untimed-line]"}},
        CheckCase {"ByteOrderMark",
                   "\xEF\xBB\xBF[0x:00]a\n[00:01]b\n",
                   "utf-8",
                   {"1:1: error: " + malformed(1, 1, "[0x:00]"),
                    "1:1: warning: 文件以字节顺序标记开头 [byte-order-mark]"}},
        CheckCase {"Utf16WithItsMark",
                   utf16le(u"[00:01]a\n x[00:02]b\n"),
                   "utf-16le",
                   {"1:1: warning: 文件以字节顺序标记开头 [byte-order-mark]",
                    "2:2: error: " + beforeTag(2)}},
        CheckCase {"DuplicateLine",
                   "[00:01.00]a\n[00:01]a\n[00:01.00]b\n[00:02.00]a\n[00:03.00][00:03.00]cc\n",
                   "utf-8",
                   {"2:1: warning: 时间[00:01]与歌词都与第1行相同 [duplicate-line]",
                    "5:11: warning: 时间[00:03.00]与歌词都与第5行相同 [duplicate-line]"}},
        CheckCase {"OffsetIgnored",
                   "[offset:500]\n[of:x]\n[by:me]\n[00:01]a\n",
                   "utf-8",
                   {"1:1: warning: 时间偏移被忽略：转换丢弃[offset:]行，歌词的时间不按它调整 "
                    "[offset-ignored]"}},
        CheckCase {"UndecodableBytes",
                   "[ti:t]\n[00:01.00]\xB8\xE8\xFF"
                   "a\xFF\n",
                   "gb18030",
                   {"2:12: warning: 有2处字节无法解码，已换成替换字符U+FFFD [undecodable-bytes]"}},
        CheckCase {"MixedLineEnds",
                   "[00:01]a\r\n[00:02]b\n[00:03]c\r[00:04]d\r\n",
                   "utf-8",
                   {"2:9: warning: 此行以LF结尾，而第1行以CR LF结尾 [mixed-line-ends]"}},
        CheckCase {"OneKindOfLineEnd", "[00:01]a\r[00:02]b\r[00:03]c", "utf-8", {}}),
    [](const ::testing::TestParamInfo<CheckCase> &row) { return std::string(row.param.name); });

// What the conversion drops or keeps without a word: lines without a time, full-width tags,
// translations, credits, and times that only look right.
INSTANTIATE_TEST_SUITE_P(
    LyricRules, CheckedFile,
    ::testing::Values(
        CheckCase {"UntimedLines",
                   "[00:01.00]Hello\n你好\n\n[00:02.00]x\n\n  独立的一行\n[length: 03:00]\n",
                   "utf-8",
                   {"2:1: warning: 此行没有时间标记，不写进结果：“你好”（若是上一行的译文，可用 "
                    "--translation） [untimed-line]",
                    "6:3: warning: 此行没有时间标记，不写进结果：“独立的一行” [untimed-line]"}},
        CheckCase {
            "FullwidthTags",
            "［00:13.00］全角括号\n[00：14.00］全角冒号\n【00:15.00】方头括号\n[00:16.00]好\n",
            "utf-8",
            {"1:1: warning: 时间标记用了全角符号，该行不写进结果：“［00:13.00］全角括号” "
             "[fullwidth-tag]",
             "2:1: warning: 时间标记用了全角符号，该行不写进结果：“[00：14.00］全角冒号” "
             "[fullwidth-tag]",
             "3:1: warning: 时间标记用了全角符号，该行不写进结果：“【00:15.00】方头括号” "
             "[fullwidth-tag]"}},
        CheckCase {"TranslationTags",
                   "[00:15.019]君の名前を\n[00:15.019][tr:zh-Hans]你的名字\n"
                   "[00:15.019][tt]<0,0><614,5>\n[00:20.500][tr:en]Second line in English\n",
                   "utf-8",
                   {"2:12: warning: 译文标记[tr:zh-Hans]留在结果的歌词中（可用 --translation "
                    "分开原文和译文） [translation-tag]",
                    "3:12: warning: 逐字时间行[tt]留在结果中（可用 --translation 去掉） "
                    "[translation-tag]",
                    "4:12: error: " + malformed(4, 2, "[tr:en]"),
                    "4:12: warning: 译文标记[tr:en]被当作格式有误的时间标记（可用 --translation "
                    "分开原文和译文） [translation-tag]"}},
        CheckCase {
            "CreditLines",
            "[00:00.00]晴天 - 周杰伦\n[00:00.50]作词 : 方文山\n[00:01.00]作曲：周杰伦\n"
            "[00:20.00]故事的小黄花\n[00:30.00]作曲：后面的不算\n",
            "utf-8",
            {"2:11: warning: 作词作曲行写进结果：“作词 : 方文山”（可用 --drop-credits 去掉） "
             "[credit-line]",
             "3:11: warning: 作词作曲行写进结果：“作曲：周杰伦”（可用 --drop-credits 去掉） "
             "[credit-line]"}},
        CheckCase {
            "TimeOrderAndPrecision",
            "[00:10.00]a\n[00:05.00]b\n[00:20.00][00:02.00]c\n[00:21.000]d\n[00:22.005]e\n",
            "utf-8",
            {"2:1: warning: 时间[00:05.00]早于上一行的[00:10.00]，结果按时间重排 [time-order]",
             "4:1: warning: 时间标记[00:21.000]精确到千分之一秒，而第1行的[00:10.00]精确到"
             "百分之一秒 [mixed-precision]"}},
        CheckCase {
            "ZeroTimesAndLength",
            "[length:00:30]\n[00:00.00]a\n[00:00.00]b\n[00:00.00]c\n[00:00.00]d\n"
            "[00:12.00]e\n[00:31.00]f\n[00:40.00]g\n",
            "utf-8",
            {"2:1: warning: 共7行有时间，其中4行在00:00，文件看似同步，其实没有时间 [zero-time]",
             "7:1: warning: 时间[00:31.00]在[length:]给出的歌曲长度之后，共2处 "
             "[beyond-length]"}}),
    [](const ::testing::TestParamInfo<CheckCase> &row) { return std::string(row.param.name); });

// The problems that --fix would take away are marked; the others, and the warnings, are not.
INSTANTIATE_TEST_SUITE_P(
    Repairs, CheckedFile,
    ::testing::Values(
        CheckCase {"FixableTags",
                   "[00:01.00]a\n[00:14:00]b\n[xx:yy]c\n x[00:03.00]d\n"
                   "［00:04.00］[00:05.00]e一二三\n",
                   "utf-8",
                   {"2:1: error: " + malformed(2, 1, "[00:14:00]") + " (可用 --fix 修正)",
                    "3:1: error: " + malformed(3, 1, "[xx:yy]"), "4:2: error: " + beforeTag(4),
                    "5:1: error: " + beforeTag(5) + " (可用 --fix 修正)"}},
        CheckCase {"FixableAmongOthersOnALine",
                   "[0x:00][0:02.00][00:03.00]lyric text\n",
                   "utf-8",
                   {"1:1: error: " + malformed(1, 1, "[0x:00]"),
                    "1:8: error: " + malformed(1, 2, "[0:02.00]") + " (可用 --fix 修正)"}}),
    [](const ::testing::TestParamInfo<CheckCase> &row) { return std::string(row.param.name); });

// Several files: the exit status, the unreadable ones told on standard error, the summary.

constexpr std::string_view cleanLyric = "[00:01.00]a\n";
// Holds exactly one error, at 2:1, and no warning, so each time this file is checked it adds one
// error to the summary.
constexpr std::string_view faultyLyric = "[00:01.00]a\n[0x:00]b\n";

// A row for the exit status: 0 when all files are clean, 1 when a file has errors, 2 when a file
// cannot be read. The 2 wins over the 1, as UnreadableAmongOthers shows.
struct StatusCase
{
    const char *name;
    // The command line in its order. "missing.lrc" is the name that is never written, so it stands
    // for the unreadable file.
    std::vector<std::string> paths;
    int status;
    std::string summary; // the last line on standard error; empty for one file

    friend void PrintTo(const StatusCase &row, std::ostream *out) { *out << row.name; }
};

// A fixture of its own because WithParamInterface ties a fixture to one type of row; the folder
// and the helpers are shared with CheckedFile through the base.
class CheckStatus : public Lrc2txtCheck, public ::testing::WithParamInterface<StatusCase>
{ };

TEST_P(CheckStatus, tellsOfErrorsAndOfFilesThatCouldNotBeRead)
{
    const StatusCase &row = GetParam();
    // Both files are written for every row, named in it or not, so the list of files at the end is
    // the same for all rows.
    put("clean.lrc", cleanLyric);
    put("faulty.lrc", faultyLyric);
    // Has to stay the first argument: the format option is later inserted right behind it, in
    // front of the paths.
    std::vector<std::string> arguments {"--check"};
    arguments.insert(arguments.end(), row.paths.begin(), row.paths.end());

    const ProgramRun text = run(arguments);
    EXPECT_EQ(text.status, row.status);
    // The expected output holds the problem once, so a row may name "faulty.lrc" at most once. The
    // clean file prints nothing.
    const bool faulty = std::count(row.paths.begin(), row.paths.end(), "faulty.lrc") > 0;
    EXPECT_EQ(text.out,
              faulty ? "faulty.lrc:2:1: error: " + malformed(2, 1, "[0x:00]") + "\n" : "");
    const bool missing = std::count(row.paths.begin(), row.paths.end(), "missing.lrc") > 0;
    // Compares the two truth values, so the message must also be absent when no unreadable file
    // was named.
    EXPECT_EQ(text.err.find("lrc2txt: missing.lrc: 无法读取：文件或目录不存在\n") !=
                  std::string::npos,
              missing)
        << text.err;
    // A single file gets no summary, even when it cannot be read. With several files the summary
    // must be the very last line, since messages about unreadable files may stand before it.
    if (row.summary.empty())
        EXPECT_EQ(text.err.find("共检查"), std::string::npos) << text.err;
    else
        EXPECT_TRUE(text.err.ends_with("lrc2txt: " + row.summary + "\n")) << text.err;

    // The JSON form holds every file that could be read, in the order of the command line.
    arguments.insert(arguments.begin() + 1, "--format=json");
    // The output must be valid JSON even for OneUnreadableFile, where no file could be read:
    // parsing empty output would throw, while an empty array gives the empty list expected here.
    const ProgramRun asJson = run(arguments);
    EXPECT_EQ(asJson.status, row.status);
    std::vector<std::string> paths;
    for (const json &file : json::parse(asJson.out))
        paths.push_back(file.at("path"));
    std::vector<std::string> readable = row.paths;
    // What is left keeps its order, so "faulty.lrc", "missing.lrc", "clean.lrc" becomes
    // "faulty.lrc", "clean.lrc".
    std::erase(readable, "missing.lrc");
    EXPECT_EQ(paths, readable);
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"clean.lrc", "faulty.lrc"}));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CheckStatus,
    ::testing::Values(
        StatusCase {"OneCleanFile", {"clean.lrc"}, 0, ""},
        StatusCase {"OneFaultyFile", {"faulty.lrc"}, 1, ""},
        StatusCase {"OneUnreadableFile", {"missing.lrc"}, 2, ""},
        StatusCase {"CleanAndFaulty",
                    {"clean.lrc", "faulty.lrc"},
                    1,
                    "共检查 2 个文件：有错误 1 个，无法读取 0 个；共 1 处错误，0 处警告"},
        StatusCase {"UnreadableAmongOthers",
                    {"faulty.lrc", "missing.lrc", "clean.lrc"},
                    2,
                    "共检查 3 个文件：有错误 1 个，无法读取 1 个；共 1 处错误，0 处警告"}),
    [](const ::testing::TestParamInfo<StatusCase> &row) { return std::string(row.param.name); });

// In a folder, the ending .lrc counts in either case, other files are passed over even with lyric
// text in them, and subfolders are entered only with -r.
TEST_F(Lrc2txtCheck, checksTheLyricFilesOfADirectoryAndStandardInput)
{
    put("in/b.lrc", faultyLyric);
    put("in/A.LRC", faultyLyric);
    put("in/notes.txt", faultyLyric);
    put("in/sub/c.lrc", faultyLyric);
    // Starts with the colon so that each expected line can put its own path in front.
    const std::string problem = ":2:1: error: " + malformed(2, 1, "[0x:00]") + "\n";

    const ProgramRun flat = run({"--check", "in"});
    EXPECT_EQ(flat.status, 1);
    EXPECT_EQ(flat.out, "in/A.LRC" + problem + "in/b.lrc" + problem);
    // Two short options in one word, -r and -c. The files below the subfolder come after those of
    // the folder itself.
    const ProgramRun recursive = run({"-rc", "in"});
    EXPECT_EQ(recursive.out,
              "in/A.LRC" + problem + "in/b.lrc" + problem + "in/sub/c.lrc" + problem);

    // Standard input is asked for with "-", and the same "-" stands where a path would be in the
    // output.
    const ProgramRun input = run({"--check", "-"}, faultyLyric);
    EXPECT_EQ(input.status, 1);
    EXPECT_EQ(input.out, "-" + problem);
    EXPECT_EQ(filesBelow(work),
              (std::set<std::string> {"in/A.LRC", "in/b.lrc", "in/notes.txt", "in/sub/c.lrc"}));
}

TEST_F(Lrc2txtCheck, checksAPipeNamedDevStdinAndAFileNamedTwiceOnce)
{
    put("in/a.lrc", faultyLyric);
    const std::string problem = ":2:1: error: " + malformed(2, 1, "[0x:00]") + "\n";

    // Standard input through a pipe, as a shell hands it over, by the name the system gives it.
    const ProgramRun piped =
        runProgram("/bin/sh", {"-c", "cat in/a.lrc | \"$0\" --check /dev/stdin", LRC2TXT}, work,
                   root.path(), {});
    // The shell takes the argument after its script as $0, so the path of the program needs no
    // quoting inside the script. The status of a pipeline is that of its last command, which here
    // is lrc2txt and not cat.
    EXPECT_EQ(piped.status, 1) << piped.err;
    EXPECT_EQ(piped.out, "/dev/stdin" + problem);
    EXPECT_EQ(piped.err, "");

    // By its path, by the same path again, through its folder and by a path with a detour.
    const ProgramRun twice = run({"--check", "in/a.lrc", "in/a.lrc", "in", "in/./a.lrc"});
    EXPECT_EQ(twice.status, 1);
    // The four arguments lead to one file, so its problem is printed once, under the spelling that
    // came first. That standard error stays empty shows the file was counted once too: several
    // files would have brought a summary.
    EXPECT_EQ(twice.out, "in/a.lrc" + problem);
    EXPECT_EQ(twice.err, "");
}

// Keeps three lists in step: what the program prints, the set written out below and the names in
// the README. A new rule has to be added to all of them.
TEST_F(Lrc2txtCheck, listsEveryRuleAndTheReadmeNamesThemAll)
{
    const ProgramRun listed = run({"--list-rules"});
    EXPECT_EQ(listed.status, 0);
    const std::string readme = readBytes(fs::path(QUILLAMY_TEST_DATA) / ".." / ".." / "README.md");
    std::set<std::string> ids;
    std::size_t start = 0;
    while (start < listed.out.size()) {
        const std::size_t end = listed.out.find('\n', start);
        // Every line, the last one included, must end with a line feed. The test has to stop here
        // otherwise: npos + 1 is 0, so the loop would begin again at the first line and never end.
        ASSERT_NE(end, std::string::npos);
        const std::string line = listed.out.substr(start, end - start);
        start = end + 1;
        // The id is what stands before the first blank; the severity follows it, set between
        // blanks.
        const std::string id = line.substr(0, line.find(' '));
        ids.insert(id);
        // Two rules are errors and one is a note; every other id is expected to be a warning, so a
        // new rule of another severity needs a change here.
        const bool error = id == "text-before-tag" || id == "malformed-tag";
        const bool note = id == "mixed-script";
        EXPECT_NE(line.find(error ? " error " : (note ? " note " : " warning ")), std::string::npos)
            << line;
        // An explanation follows the severity.
        EXPECT_GT(line.size(), line.find_last_of(' ') + 1) << line;
        // The back quotes on both sides keep an id from being found as part of a longer word.
        EXPECT_NE(readme.find("`" + id + "`"), std::string::npos) << id;
    }
    // Compared as whole sets, so a rule that is gone fails as well as one that is new. The order
    // of the list is not checked.
    EXPECT_EQ(ids,
              (std::set<std::string> {
                  "text-before-tag", "malformed-tag",       "seconds-over-59", "word-time-tags",
                  "byte-order-mark", "duplicate-line",      "offset-ignored",  "undecodable-bytes",
                  "mixed-line-ends", "untimed-line",        "fullwidth-tag",   "translation-tag",
                  "credit-line",     "time-order",          "mixed-precision", "zero-time",
                  "beyond-length",   "uncertain-code-page", "mixed-script",    "fixed-tag"}));
}

// --strip-word-times: the word times leave the lyric text of the result, nothing else changes.

constexpr std::string_view wordTimeLyric = "[ti:<00:09.00>]\n"
                                           "[00:02.00]<00:02.00>b<00:02.50>c<00:03.00>\n"
                                           "[00:01.00][00:01.50]<00:01>\n"
                                           "[00:04.00]<b>d</b><0:04.00>e\n";

TEST_F(Lrc2txtCheck, stripWordTimesLeavesTheTextWithoutThem)
{
    put("song.lrc", wordTimeLyric);
    const ProgramRun kept = run({"--stdout", "--encoding", "utf-8", "song.lrc"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    // Without the option the word times stay in the text. Lines come out by time: the two from
    // 00:01.00 and 00:01.50 stand before the one from 00:02.00, which comes earlier in the file.
    EXPECT_EQ(kept.out,
              "     歌曲：<00:09.00>\r\n<00:01>\r\n<00:01>\r\n<00:02.00>b<00:02.50>c<00:03.00>\r\n"
              "<b>d</b><0:04.00>e\r\n\r\n");
    // "[00:01.50]<00:01>" is split as it stands in the file: two lines, both empty once stripped.
    const ProgramRun stripped =
        run({"--strip-word-times", "--stdout", "--encoding", "utf-8", "song.lrc"});
    EXPECT_EQ(stripped.status, 0) << stripped.err;
    // Only the lyric text is stripped: the title keeps its <00:09.00>. "<00:01>" goes although it
    // has no fraction, while "<b>" and "<0:04.00>", with its single minute digit, stay. Lines left
    // empty are still written, so the number of lines does not change.
    EXPECT_EQ(stripped.out, "     歌曲：<00:09.00>\r\n\r\n\r\nbc\r\n<b>d</b><0:04.00>e\r\n\r\n");

    // Into a result file, with the problems of the file as they were.
    put("bad.lrc", "[00:01.00]<00:01.00>[00:02.00]x\n");
    const ProgramRun file = run({"--strip-word-times", "bad.lrc"});
    EXPECT_EQ(file.status, 1);
    // Problems are looked for in the file as it stands. Were the word time taken out first, the
    // two tags would touch and there would be no text before the second one to report.
    EXPECT_EQ(file.err, "bad.lrc: 此次转换共有1处报错\n*错误*1   " + beforeTag(1) + "\n");
    // The line is still written at its first time. Its text is everything behind the first tag, so
    // once the word time is gone the second tag stays as plain text.
    EXPECT_EQ(readBytes(work / "bad.txt"), "[00:02.00]x\r\n\r\n");
}

} // namespace
