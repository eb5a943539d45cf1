// lrc2txt through the real binary: each test runs the built program in a temporary directory and
// looks at its exit status, its standard output and error, and the files it left.

#include "tests/support/codepages.h"
#include "tests/support/files.h"
#include "tests/support/program.h"
#include "version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing result shows up as a
// mismatch against the expected bytes rather than as an error of its own.
std::string readBytes(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces what the file held before. It returns void because ASSERT_TRUE needs that, and a failed
// assertion leaves this helper but not the test that called it.
void writeBytes(const fs::path &path, std::string_view bytes)
{
    // Lets a test name a file several folders deep without making the folders first.
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

// Every file below `directory`, as paths relative to it.
std::set<std::string> filesBelow(const fs::path &directory)
{
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(directory)) {
        // Folders are walked through but not listed, so an empty folder, or one that took a
        // result's name, leaves no trace in the set.
        if (!entry.is_directory())
            names.insert(fs::relative(entry.path(), directory).string());
    }
    return names;
}

// The two sample strings below are read through this path before main starts. Objects of one
// source file are initialised in the order of their definitions, so this one has to stay above
// them.
const fs::path testdata = fs::path(QUILLAMY_TEST_DATA) / "cli";

// The sample lyric file in GB18030, and the result file that the desktop program writes for it.
const std::string sample = readBytes(testdata / "qingtian.lrc");
const std::string sampleResult = readBytes(testdata / "qingtian.txt");

// The same result in UTF-8, written out by hand from the conversion rules.
constexpr std::string_view sampleResultUtf8 = "     歌曲：晴天\r\n"
                                              "     艺术家：周杰伦\r\n"
                                              "     所属专辑：叶惠美\r\n"
                                              "[00:03.]同时\r\n"
                                              "  \r\n"
                                              "童年的荡秋千\r\n"
                                              "故事的小黄花\r\n"
                                              "从出生那年就飘着\r\n"
                                              "从出生那年就飘着\r\n"
                                              "\r\n";

// `name` is the input as the program prints it: the path as given, or 标准输入 for standard input. The
// text ends with a line feed, so it can be the whole of standard error for one file, or a part to
// look for in a batch.
std::string sampleProblems(const std::string &name)
{
    return name +
        ": 此次转换共有2处报错\n"
        "*错误*1   歌词正文第5行时间标记前有不合法字符，lrc格式错误，该行不予显示\n"
        "*错误*2   正文第6行第1个时间标记[01:23:45]格式有误，在该时间点不予显示！\n";
}

// A lyric file without problems, and its result file: the label "     艺术家：" in GB18030 bytes.
constexpr std::string_view goodLyric = "[ar:Singer]\n[00:02.00]two\n[00:01.00]one\n";
// The lyric has "two" at 2 s before "one" at 1 s, and the result has them sorted by time, with an
// empty line at the end. The escape \xBA stops at the S because that is no hexadecimal digit; a
// name beginning with A to F would be swallowed by it.
constexpr std::string_view goodResult =
    "     \xD2\xD5\xCA\xF5\xBC\xD2\xA3\xBASinger\r\none\r\ntwo\r\n\r\n";

using Outcome = quillamy::test::ProgramRun;

// Gives each test a fresh temporary folder and runs the program inside its `work` subfolder. The
// streams of a run are kept one level higher, so that a listing of `work` shows the test's inputs
// and what the program wrote, and nothing of the harness.
class Lrc2txt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lrc2txt-test-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so `pattern` must be a modifiable
        // string, and `root` can be set from it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        work = root / "work";
        fs::create_directories(work);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Some tests take permissions away from a file or a folder, and entries cannot be removed
        // from a folder that its owner may not write. The rights are therefore given back before
        // the removal, beginning at the top.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        // The loop body restores a folder's rights before the iterator steps into it, so a folder
        // closed by a test can still be walked. Errors go to `ignored`, since a dangling link has
        // no target to change.
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    // Runs lrc2txt with `arguments`, `input` on its standard input and, when `terminal` is set, a
    // pseudo-terminal as its standard error.
    Outcome run(const std::vector<std::string> &arguments, std::string_view input = {},
                bool terminal = false)
    {
        // An empty input path selects `input` as the source of standard input, and the memory
        // limit keeps its default of zero.
        return runWith(arguments, input, terminal, {});
    }
    // The same with standard input read from `inputPath`, such as a device, instead of a file of
    // `input`; and with `memoryLimit` bytes of address space, when it is not zero.
    Outcome runWith(const std::vector<std::string> &arguments, std::string_view input,
                    bool terminal, const fs::path &inputPath, rlim_t memoryLimit = 0)
    {
        // The program runs in `work`, which makes the relative paths in the tests' arguments and
        // expected messages resolve there.
        const Outcome outcome = quillamy::test::runProgram(LRC2TXT, arguments, work, root,
                                                           {.input = input,
                                                            .inputPath = inputPath,
                                                            .terminal = terminal,
                                                            .memoryLimit = memoryLimit});
        // Checked here for all runs that go through the fixture, so that a crash is reported as
        // one and not merely as an unexpected exit status.
        EXPECT_FALSE(outcome.signalled) << "lrc2txt ended by a signal";
        return outcome;
    }

    fs::path root; // holds the streams of a run and `work`
    fs::path work; // the directory the program runs in; only the test's own files are here
};

TEST_F(Lrc2txt, writesTheResultFileBesideTheInputAndListsItsProblems)
{
    writeBytes(work / "lyrics" / "qingtian.lrc", sample);
    const Outcome outcome = run({"lyrics/qingtian.lrc"});
    // The tests expect three statuses: 0 when nothing was wrong, 1 when an input had problems but
    // was converted, and 2 when something failed. In a batch that has both, 2 wins over 1.
    EXPECT_EQ(outcome.status, 1);
    // Compared as a whole, because one single file brings no summary line after its problems.
    EXPECT_EQ(outcome.err, sampleProblems("lyrics/qingtian.lrc"));
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(readBytes(work / "lyrics" / "qingtian.txt"), sampleResult);
    EXPECT_EQ(readBytes(work / "lyrics" / "qingtian.lrc"), sample);
}

TEST_F(Lrc2txt, quietKeepsOnlyTheCountOfProblems)
{
    writeBytes(work / "qingtian.lrc", sample);
    const Outcome outcome = run({"-q", "qingtian.lrc"});
    EXPECT_EQ(outcome.status, 1);
    // The heading with the count survives -q, while the two lines that describe the problems are
    // dropped; the result file is the same as without the option.
    EXPECT_EQ(outcome.err, "qingtian.lrc: 此次转换共有2处报错\n");
    EXPECT_EQ(readBytes(work / "qingtian.txt"), sampleResult);
}

TEST_F(Lrc2txt, numbersEveryProblemWithoutPadding)
{
    std::string lyric;
    for (int k = 1; k <= 11; ++k)
        lyric += "[0" + std::to_string(k % 10) + "-00]x\n";
    writeBytes(work / "bad.lrc", lyric);
    const Outcome outcome = run({"bad.lrc"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("bad.lrc: 此次转换共有11处报错\n"), std::string::npos);
    // The leading line feed pins the start of the line, so padding before the marker would be
    // noticed. Numbers 9 and 10 are looked at because the width of the number changes between
    // them.
    EXPECT_NE(outcome.err.find("\n*错误*9   正文第9行第1个时间标记[09-00]格式有误"),
              std::string::npos);
    EXPECT_NE(outcome.err.find("\n*错误*10   正文第10行第1个时间标记[00-00]格式有误"),
              std::string::npos);
    // No line has a valid time, so none of the text is shown and what remains is the empty line
    // that closes a result.
    EXPECT_EQ(readBytes(work / "bad.txt"), "\r\n");
}

TEST_F(Lrc2txt, writesTheChosenEncoding)
{
    writeBytes(work / "qingtian.lrc", sample);
    struct Row
    {
        std::vector<std::string> options;
        std::string expected;
    };
    // The value may follow the option as its own argument or after an equals sign, and UTF8 is
    // taken like utf-8. Without the option the result is in GB18030.
    const std::vector<Row> rows = {
        {{"--encoding", "utf-8"}, std::string(sampleResultUtf8)},
        {{"--encoding=UTF8"}, std::string(sampleResultUtf8)},
        {{"--encoding", "gb18030"}, sampleResult},
        {{}, sampleResult},
    };
    // The runs share one folder, so each also has to replace the result of the run before it.
    for (const Row &row : rows) {
        std::vector<std::string> arguments = row.options;
        arguments.push_back("qingtian.lrc");
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 1) << ::testing::PrintToString(row.options);
        EXPECT_EQ(readBytes(work / "qingtian.txt"), row.expected)
            << ::testing::PrintToString(row.options);
    }
}

TEST_F(Lrc2txt, namesTheResultAfterTheInputUpToItsFirstDot)
{
    // The name is cut at its first dot, so "a.b.lrc" gives "a" and not "a.b", and ".lrc" gives an
    // empty base. A dot in a folder's name does not count: "dir.x/song.lrc" stays in "dir.x".
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a.b.lrc", "a.txt"},
        {"歌词.LRC", "歌词.txt"},
        {"noextension", "noextension.txt"},
        {".lrc", ".txt"},
        {"dir.x/song.lrc", "dir.x/song.txt"},
    };
    for (const auto &[input, output] : rows) {
        writeBytes(work / input, goodLyric);
        const Outcome outcome = run({input});
        EXPECT_EQ(outcome.status, 0) << input << outcome.err;
        EXPECT_EQ(readBytes(work / output), goodResult) << input;
    }
}

TEST_F(Lrc2txt, namesTheResultAfterItsFormat)
{
    writeBytes(work / "song.x.lrc", goodLyric);
    // A subtitle lasts until the next line begins, here from 1 s to 2 s. The last one has no
    // successor and is shown for 5 s, from 2 s to 7 s. JSON counts in milliseconds and ends with a
    // bare line feed, unlike the other formats.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"srt",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\none\r\n\r\n"
         "2\r\n00:00:02,000 --> 00:00:07,000\r\ntwo\r\n\r\n"},
        {"vtt",
         "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.000\r\none\r\n\r\n"
         "00:00:02.000 --> 00:00:07.000\r\ntwo\r\n\r\n"},
        {"lrc", "[ar:Singer]\r\n[00:01.00]one\r\n[00:02.00]two\r\n"},
        {"json",
         "{\"tags\":[{\"name\":\"ar\",\"value\":\"Singer\"}],\"lines\":[{\"time\":1000,"
         "\"text\":\"one\"},{\"time\":2000,\"text\":\"two\"}],\"problems\":[]}\n"},
        {"txt", std::string(goodResult)},
    };
    for (const auto &[format, expected] : rows) {
        // The output folder is what permits the lrc row: the result "out/song.lrc" lies away from
        // its input. The base is "song" because "song.x.lrc" is cut at the first dot.
        const Outcome outcome = run({"--to", format, "-o", "out", "song.x.lrc"});
        EXPECT_EQ(outcome.status, 0) << format << outcome.err;
        EXPECT_EQ(readBytes(work / "out" / ("song." + format)), expected) << format;
    }
    EXPECT_EQ(readBytes(work / "song.x.lrc"), goodLyric);
    // An input whose name the result would take is never replaced.
    writeBytes(work / "clip.srt", goodLyric);
    const Outcome refused = run({"--to", "srt", "clip.srt"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("是输入文件，不予覆盖"), std::string::npos) << refused.err;
    EXPECT_EQ(readBytes(work / "clip.srt"), goodLyric);
    // A clean LRC beside its own input would replace it.
    writeBytes(work / "own.lrc", goodLyric);
    const Outcome own = run({"--to", "lrc", "own.lrc"});
    EXPECT_EQ(own.status, 2);
    EXPECT_NE(own.err.find("结果文件“own.lrc”是输入文件，不予覆盖"), std::string::npos) << own.err;
    EXPECT_EQ(readBytes(work / "own.lrc"), goodLyric);
}

TEST_F(Lrc2txt, convertsTheLyricFilesOfADirectory)
{
    writeBytes(work / "in" / "a.lrc", goodLyric);
    writeBytes(work / "in" / "B.LRC", goodLyric);
    writeBytes(work / "in" / "notes.txt.bak", "not a lyric");
    writeBytes(work / "in" / "sub" / "c.Lrc", goodLyric);

    const Outcome flat = run({"in"});
    EXPECT_EQ(flat.status, 0) << flat.err;
    // The ending is matched in any mix of upper and lower case, so "B.LRC" is taken, while
    // "notes.txt.bak" is not. Without -r the program stays out of "sub".
    EXPECT_EQ(
        filesBelow(work / "in"),
        (std::set<std::string> {"a.lrc", "a.txt", "B.LRC", "B.txt", "notes.txt.bak", "sub/c.Lrc"}));
    EXPECT_EQ(readBytes(work / "in" / "B.txt"), goodResult);
    // With more than one file a summary line follows, even when no file had anything to report.
    EXPECT_EQ(flat.err, "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n");

    // The second run converts "a.lrc" and "B.LRC" again: results left by an earlier run are
    // replaced, and only "sub/c.Lrc" is new, which makes three.
    const Outcome recursive = run({"-r", "in"});
    EXPECT_EQ(recursive.status, 0) << recursive.err;
    EXPECT_EQ(readBytes(work / "in" / "sub" / "c.txt"), goodResult);
    EXPECT_EQ(recursive.err, "lrc2txt: 共 3 个文件：已转换 3 个（其中有报错 0 个），失败 0 个\n");
}

TEST_F(Lrc2txt, convertsAFileNamedTwiceOnce)
{
    // Named twice, through its directory and a hard link: one conversion, one result, no error.
    writeBytes(work / "in" / "a.lrc", goodLyric);
    writeBytes(work / "in" / ".lrc", goodLyric);
    fs::create_hard_link(work / "in" / "a.lrc", work / "link.lrc");
    // Four arguments lead to two distinct files: "a.lrc", reached by its path twice, through the
    // folder and through the link, and ".lrc", found in the folder.
    const Outcome outcome = run({"in/a.lrc", "in", "in/a.lrc", "link.lrc"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n");
    // A file named ".lrc" alone is a lyric file; its base name is empty.
    EXPECT_EQ(filesBelow(work / "in"), (std::set<std::string> {".lrc", ".txt", "a.lrc", "a.txt"}));
    // There is no "link.txt": the file is converted under the name by which it was met first,
    // "in/a.lrc".
    EXPECT_EQ(filesBelow(work),
              (std::set<std::string> {"in/.lrc", "in/.txt", "in/a.lrc", "in/a.txt", "link.lrc"}));
}

TEST_F(Lrc2txt, writesIntoANewOutputDirectory)
{
    writeBytes(work / "in" / "a.lrc", goodLyric);
    writeBytes(work / "in" / "sub" / "b.lrc", sample);
    // Both missing levels of "out/new" are created.
    const Outcome outcome = run({"-r", "-o", "out/new", "in"});
    EXPECT_EQ(outcome.status, 1);
    // Results are put side by side in the output folder. "sub/b.lrc" becomes "new/b.txt" and not
    // "new/sub/b.txt", which is why two inputs of one base name can collide there.
    EXPECT_EQ(filesBelow(work / "out"), (std::set<std::string> {"new/a.txt", "new/b.txt"}));
    EXPECT_EQ(readBytes(work / "out" / "new" / "a.txt"), goodResult);
    EXPECT_EQ(readBytes(work / "out" / "new" / "b.txt"), sampleResult);
    EXPECT_EQ(filesBelow(work / "in"), (std::set<std::string> {"a.lrc", "sub/b.lrc"}));
    EXPECT_NE(outcome.err.find(sampleProblems("in/sub/b.lrc")), std::string::npos);
}

TEST_F(Lrc2txt, writesResultsToStandardOutputInOrder)
{
    writeBytes(work / "2.lrc", sample);
    writeBytes(work / "1.lrc", goodLyric);
    // The names are given against their alphabetical order, so a program that sorted its inputs
    // would fail the comparison below.
    const Outcome outcome = run({"--stdout", "2.lrc", "1.lrc"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, sampleResult + std::string(goodResult));
    // With --stdout no result files are left beside the inputs.
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"1.lrc", "2.lrc"}));
    EXPECT_NE(outcome.err.find(sampleProblems("2.lrc")), std::string::npos);
}

TEST_F(Lrc2txt, convertsForStandardOutputSideBySideAndWritesInTheInputsOrder)
{
    // Small inputs with and without problems, and one large enough to wait for its turn and be
    // streamed rather than held: on four threads the same bytes and the same report as on one.
    std::string large(goodLyric);
    // Grows the lyric to at least 3 MiB, that is 3,145,728 bytes. The digit after "00:0" runs from
    // 0 to 9 again and again, so the times repeat and go back throughout the file.
    for (int k = 0; large.size() < (std::size_t {3} << 20); ++k)
        large += "[00:0" + std::to_string(k % 10) + ".00]第" + std::to_string(k) + "行\n";
    std::vector<std::string> names;
    for (int k = 0; k < 12; ++k) {
        const std::string name = "in/" + std::to_string(10 + k) + ".lrc";
        // Input 5 is the large one; 0, 3, 6 and 9 are the sample with its two problems, which is
        // why the status is 1; the others are without problems.
        writeBytes(work / name, k == 5 ? std::string_view(large) : k % 3 == 0 ? sample : goodLyric);
        names.push_back(name);
    }
    std::vector<std::string> oneByOne {"-j", "1", "--stdout"};
    oneByOne.insert(oneByOne.end(), names.begin(), names.end());
    const Outcome alone = run(oneByOne);
    std::vector<std::string> sideBySide {"-j", "4", "--stdout"};
    sideBySide.insert(sideBySide.end(), names.begin(), names.end());
    const Outcome together = run(sideBySide);
    EXPECT_EQ(together.status, 1);
    EXPECT_EQ(together.status, alone.status);
    // A plain comparison within EXPECT_TRUE keeps a failure from printing megabytes of both
    // strings, as EXPECT_EQ would.
    EXPECT_TRUE(together.out == alone.out) << "the results differ";
    EXPECT_EQ(together.err, alone.err);
    // Equality of the two runs would also hold if both were wrong in the same way, so the results
    // of the first two inputs are checked against known bytes.
    EXPECT_EQ(together.out.substr(0, sampleResult.size() + goodResult.size()),
              sampleResult + std::string(goodResult));
    EXPECT_EQ(filesBelow(work / "in").size(), 12U);
}

TEST_F(Lrc2txt, countsEveryResultThatStandardOutputRefusedAsFailed)
{
    writeBytes(work / "a.lrc", goodLyric);
    writeBytes(work / "b.lrc", goodLyric);
    // With one job and with two, the report has to be the same.
    for (const char *jobs : {"1", "2"}) {
        // Calls the runner directly because the fixture's helpers have no parameter for the output
        // path. Writing to /dev/full fails with "no space left" whatever the state of the disk.
        const Outcome outcome =
            quillamy::test::runProgram(LRC2TXT, {"-j", jobs, "--stdout", "a.lrc", "b.lrc"}, work,
                                       root, {.outputPath = "/dev/full"});
        EXPECT_EQ(outcome.status, 2) << jobs;
        // The error appears once for each input: after the first refusal the second result is
        // still counted as a failure and not as converted.
        EXPECT_EQ(outcome.err,
                  "lrc2txt: 标准输出: 无法写入：磁盘空间不足\n"
                  "lrc2txt: 标准输出: 无法写入：磁盘空间不足\n"
                  "lrc2txt: 共 2 个文件：已转换 0 个（其中有报错 0 个），失败 2 个\n")
            << jobs;
    }
}

TEST_F(Lrc2txt, readsStandardInputAndWritesStandardOutput)
{
    writeBytes(work / "1.lrc", goodLyric);
    // One command line can mix both ways: the result of "-" goes to standard output, while the
    // file named beside it gets its result file as usual.
    const Outcome outcome = run({"--encoding", "utf-8", "-", "1.lrc"}, sample);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, sampleResultUtf8);
    // Only the beginning is compared, because a summary follows for the two inputs.
    EXPECT_EQ(outcome.err.substr(0, sampleProblems("标准输入").size()), sampleProblems("标准输入"));
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"1.lrc", "1.txt"}));

    // No input is passed this time, so standard input is empty. That is no error and gives the
    // closing empty line alone.
    const Outcome empty = run({"-"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "\r\n");
}

TEST_F(Lrc2txt, goesOnAfterAnInputThatCannotBeRead)
{
    writeBytes(work / "in" / "a.lrc", goodLyric);
    writeBytes(work / "in" / "c.lrc", goodLyric);
    // A link that leads nowhere cannot be read by anyone, root included.
    fs::create_symlink("missing.lrc", work / "in" / "b.lrc");
    // Root may read a file whatever its permission bits say, so the unreadable file is made only
    // for other users and the expected totals differ.
    const bool asRoot = quillamy::test::runningAsRoot();
    if (!asRoot) {
        writeBytes(work / "in" / "d.lrc", goodLyric);
        fs::permissions(work / "in" / "d.lrc", fs::perms::none);
    }
    const Outcome outcome = run({"in", "gone.lrc"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(readBytes(work / "in" / "a.txt"), goodResult);
    EXPECT_EQ(readBytes(work / "in" / "c.txt"), goodResult);
    EXPECT_FALSE(fs::exists(work / "in" / "b.txt"));
    // Holds for root too, for whom there was no "d.lrc" to convert.
    EXPECT_FALSE(fs::exists(work / "in" / "d.txt"));
    EXPECT_NE(outcome.err.find("lrc2txt: gone.lrc: 无法读取：文件或目录不存在\n"),
              std::string::npos);
    EXPECT_NE(outcome.err.find("lrc2txt: in/b.lrc: 无法读取：文件或目录不存在\n"),
              std::string::npos);
    if (!asRoot) {
        EXPECT_NE(outcome.err.find("lrc2txt: in/d.lrc: 无法读取：没有访问权限\n"),
                  std::string::npos);
    }
    // As root the inputs are a, b, c and "gone.lrc", of which b and "gone.lrc" fail: 4 and 2. For
    // anyone else "d.lrc" adds one to both numbers. A path that does not exist is counted as a
    // file.
    const std::string summary = asRoot ? "共 4 个文件：已转换 2 个（其中有报错 0 个），失败 2 个"
                                       : "共 5 个文件：已转换 2 个（其中有报错 0 个），失败 3 个";
    EXPECT_NE(outcome.err.find("lrc2txt: " + summary + "\n"), std::string::npos) << outcome.err;
}

TEST_F(Lrc2txt, writesNothingWhereTheOutputCannotGo)
{
    writeBytes(work / "a.lrc", goodLyric);
    writeBytes(work / "file", "a regular file");
    // "file" is a regular file, so no folder can be made below it. Both the folder and the result
    // meant for it are reported.
    const Outcome underFile = run({"-o", "file/out", "a.lrc"});
    EXPECT_EQ(underFile.status, 2);
    // The search stops before the reason, so this line pins which folder failed but not the
    // wording of the cause.
    EXPECT_NE(underFile.err.find("lrc2txt: file/out: 无法创建输出目录："), std::string::npos);
    EXPECT_NE(underFile.err.find("lrc2txt: file/out/a.txt: 无法写入：路径中有一段不是目录\n"),
              std::string::npos)
        << underFile.err;
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"a.lrc", "file"}));

    // The result's name taken by a directory: the directory stays, nothing is written beside it.
    fs::create_directories(work / "a.txt");
    const Outcome directory = run({"a.lrc"});
    EXPECT_EQ(directory.status, 2);
    EXPECT_NE(directory.err.find("lrc2txt: a.txt: 无法写入：这是一个目录，不是文件\n"),
              std::string::npos)
        << directory.err;
    // "a.txt" is a folder now and therefore not listed. An extra name here would be something the
    // program had left behind.
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"a.lrc", "file"}));
}

TEST_F(Lrc2txt, leavesAnOlderResultWholeInADirectoryItCannotWrite)
{
    if (quillamy::test::runningAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    writeBytes(work / "a.lrc", goodLyric);
    writeBytes(work / "out" / "a.txt", "older result");
    // Reading and entering stay allowed, but no name in the folder can be added or replaced.
    // "a.txt" itself can still be written, so overwriting it in place would succeed; the expected
    // refusal shows that the program does not do that.
    fs::permissions(work / "out", fs::perms::owner_read | fs::perms::owner_exec);
    const Outcome outcome = run({"-o", "out", "a.lrc"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("lrc2txt: out/a.txt: 无法写入：没有访问权限\n"), std::string::npos);
    EXPECT_EQ(readBytes(work / "out" / "a.txt"), "older result");
    // No half-made file is left beside the older result.
    EXPECT_EQ(filesBelow(work / "out"), (std::set<std::string> {"a.txt"}));
}

TEST_F(Lrc2txt, leavesAnOlderResultWholeWhenAWriteFailsHalfway)
{
    // A limit on the size of the files that lrc2txt writes stops its result after the first
    // kilobyte, for root as for anyone; the signal that the limit sends is ignored, as lrc2txt
    // inherits that.
    std::string lyric;
    // The text of a line has 41 bytes and its line end two, so the result comes to about 8,600
    // bytes, well past the limit of 1,024.
    for (int line = 0; line < 200; ++line)
        lyric += "[00:01.00]a line long enough to pass the limit soon\r\n";
    writeBytes(work / "a.lrc", lyric);
    writeBytes(work / "out" / "a.txt", "older result");
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. The hard limit keeps its value, because a process without
    // privileges could not raise it again afterwards.
    const rlimit small {1024, limit.rlim_max};
    // The signal is ignored before the limit is lowered, since the limit holds for this process as
    // well and its default action would end the test run.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Outcome outcome = run({"-o", "out", "a.lrc"});
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The limit and the handler are put back before the expectations, so that whatever the test
    // process writes from here on is not cut off.
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("lrc2txt: out/a.txt: 无法写入：文件太大\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(readBytes(work / "out" / "a.txt"), "older result");
    // The part that was written before the limit struck must be gone as well, not left under
    // another name.
    EXPECT_EQ(filesBelow(work / "out"), (std::set<std::string> {"a.txt"}));
}

TEST_F(Lrc2txt, neverOverwritesAnInput)
{
    // An input whose own result name is its name, and an input that another input's result would
    // replace: both stay as they were.
    writeBytes(work / "self.txt", goodLyric);
    writeBytes(work / "a.lrc", sample);
    writeBytes(work / "a.txt", goodLyric);
    // "a.txt" comes after "a.lrc" on the command line, yet "a.lrc" is refused. The program
    // therefore has to know all its inputs before it writes the first result. "a.txt" in turn
    // would replace itself, so nothing is converted.
    const Outcome outcome = run({"self.txt", "a.lrc", "a.txt"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(readBytes(work / "self.txt"), goodLyric);
    EXPECT_EQ(readBytes(work / "a.txt"), goodLyric);
    EXPECT_NE(outcome.err.find("lrc2txt: self.txt: 结果文件“self.txt”是输入文件，不予覆盖\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("lrc2txt: a.lrc: 结果文件“a.txt”是输入文件，不予覆盖\n"),
              std::string::npos);
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"self.txt", "a.lrc", "a.txt"}));
}

TEST_F(Lrc2txt, keepsTheFirstOfTwoResultsOfTheSameName)
{
    writeBytes(work / "song.lrc", goodLyric);
    // Cut at its first dot, this name gives "song" too, so both inputs claim "song.txt". The two
    // lyrics differ, which shows whose result was kept.
    writeBytes(work / "song.LRC.bak.lrc", sample);
    const Outcome outcome = run({"song.lrc", "song.LRC.bak.lrc"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(readBytes(work / "song.txt"), goodResult);
    EXPECT_NE(outcome.err.find("lrc2txt: song.LRC.bak.lrc: 结果文件“song.txt”已由本次的另一个输入"
                               "写出，不予覆盖\n"),
              std::string::npos)
        << outcome.err;
}

TEST_F(Lrc2txt, convertsSeveralFilesAtOnceAsItDoesOneByOne)
{
    // Good files, files with problems, an unreadable one and two inputs with one result name,
    // spread over two folders: with several threads, standard error keeps the order of the
    // command line and every result is what one thread writes.
    for (int k = 0; k < 24; ++k) {
        const std::string name = (k < 10 ? "0" : "") + std::to_string(k);
        // In "in", the multiples of 3 below 24 get the sample, which makes 8; in "more", the
        // multiples of 4 do, which makes 6. Together these are the 14 files with problems in the
        // summary.
        writeBytes(work / "in" / (name + ".lrc"), k % 3 == 0 ? sample : std::string(goodLyric));
        // The "m" keeps the result names of the two folders apart in the shared output folder.
        writeBytes(work / "more" / ("m" + name + ".lrc"),
                   k % 4 == 0 ? sample : std::string(goodLyric));
    }
    // This one and "07.lrc" both give "07.txt". Both hold the same lyric, so the bytes of the
    // result do not depend on which of them is taken first.
    writeBytes(work / "in" / "07.again.lrc", goodLyric);
    fs::create_symlink("missing.lrc", work / "in" / "08.gone.lrc");
    const Outcome one = run({"-j", "1", "-o", "out", "in", "more"});
    // Moves the first results away, so that the second run begins without an output folder, as the
    // first did, and both sets can be compared.
    fs::rename(work / "out", work / "one");
    const Outcome many = run({"-j", "8", "-o", "out", "in", "more"});
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
    // Two folders of 24 files and the two extra inputs make 50. The link that leads nowhere and
    // the second claim on "07.txt" fail, which leaves 48.
    EXPECT_NE(one.err.find("共 50 个文件：已转换 48 个（其中有报错 14 个），失败 2 个"),
              std::string::npos)
        << one.err;
    const std::set<std::string> written = filesBelow(work / "one");
    EXPECT_EQ(written.size(), 48u);
    EXPECT_EQ(filesBelow(work / "out"), written);
    for (const std::string &name : written)
        EXPECT_EQ(readBytes(work / "out" / name), readBytes(work / "one" / name)) << name;
}

TEST_F(Lrc2txt, convertsEmptyAndBinaryFiles)
{
    std::string binary;
    // A fixed formula and not a random source, so the same bytes are tried on every run and a
    // failure can be repeated. The product stays near 32 million at most, within the range of int.
    for (int k = 0; k < 4096; ++k)
        binary.push_back(static_cast<char>((k * 7919 + k / 13) % 256));
    // The length has to be given because the literal contains a zero byte, at which a plain
    // conversion would stop: 11 bytes up to the closing bracket and 4 after it.
    binary += std::string_view("\n[00:01.00]\xff\xfe\x00[", 15);
    writeBytes(work / "empty.lrc", "");
    writeBytes(work / "binary.lrc", binary);
    // A lyric in UTF-16 with private-use characters, which one fuzzing run reached.
    writeBytes(work / "private.lrc",
               std::string("\xff\xfe[\x00"
                           "0\x00"
                           "0\x00:\x00"
                           "0\x00"
                           "1\x00]\x00\x31\xe8\x8d\xe7",
                           20));
    const Outcome outcome = run({"empty.lrc", "binary.lrc", "private.lrc"});
    // How the noise is decoded is left open, so the program may report problems or not. What
    // counts is that it does not fail and ends the result properly.
    EXPECT_TRUE(outcome.status == 0 || outcome.status == 1) << outcome.err;
    EXPECT_EQ(readBytes(work / "empty.txt"), "\r\n");
    const std::string result = readBytes(work / "binary.txt");
    EXPECT_TRUE(result.ends_with("\r\n")) << result.size();
    EXPECT_TRUE(fs::exists(work / "private.txt"));

    const Outcome utf8 = run({"--encoding", "utf-8", "--stdout", "private.lrc"});
    EXPECT_EQ(utf8.status, 0);
    // In little-endian order the bytes 31 E8 and 8D E7 are U+E831 and U+E78D. They come out as the
    // three-byte UTF-8 forms of the same characters, neither replaced nor dropped.
    EXPECT_EQ(utf8.out, "\xee\xa0\xb1\xee\x9e\x8d\r\n\r\n");
}

TEST_F(Lrc2txt, convertsAMillionBodyLinesInFull)
{
    // Line k stands at k milliseconds, written in the file from the last line to the first.
    constexpr int lines = 1'000'000;
    std::string lyric;
    std::string expected;
    lyric.reserve(std::size_t {lines} * 24);
    expected.reserve(std::size_t {lines} * 10);
    char tag[16];
    for (int k = lines - 1; k >= 0; --k) {
        // The last line, 999,999 ms, gives [16:39.999]. That is 11 characters and the terminating
        // zero, which fit into the 16 bytes of `tag`.
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%03d]", k / 60000, k / 1000 % 60, k % 1000);
        lyric.append(tag).append(std::to_string(k)).append("\n");
    }
    for (int k = 0; k < lines; ++k)
        expected.append(std::to_string(k)).append("\r\n");
    expected.append("\r\n");
    writeBytes(work / "long.lrc", lyric);
    const Outcome outcome = run({"long.lrc"});
    EXPECT_EQ(outcome.status, 0) << outcome.err.substr(0, 500);
    // The size is compared on its own because it makes a readable failure; the text is compared
    // without being printed, since it is several megabytes long.
    const std::string result = readBytes(work / "long.txt");
    EXPECT_EQ(result.size(), expected.size());
    EXPECT_TRUE(result == expected);
}

TEST_F(Lrc2txt, refusesAWrongCommandLineAndConvertsNothing)
{
    writeBytes(work / "a.lrc", goodLyric);
    // In several rows "a.lrc" stands before the faulty option. It still must not be converted, so
    // the whole command line has to be checked before work begins.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--frobnicate", "a.lrc"}, "未知选项“--frobnicate”"},
        {{"-x", "a.lrc"}, "未知选项“-x”"},
        {{"a.lrc", "-o"}, "选项“-o”缺少输出目录"},
        {{"a.lrc", "--encoding"}, "选项“--encoding”缺少编码名称（gb18030 或 utf-8）"},
        {{"--encoding", "latin1", "a.lrc"}, "不支持的编码“latin1”，可用 gb18030 或 utf-8"},
        {{"-o", "out", "--stdout", "a.lrc"}, "选项“-o”与“--stdout”不能同时使用"},
        {{"-q"}, "没有给出要转换的文件或目录"},
        {{"-", "-"}, "标准输入（“-”）只能读取一次"},
        // The name is checked before any input is looked at, even one that does not exist.
        {{"-e", "big6", "a.lrc", "missing.lrc"}, "无法识别输入编码“big6”：ICU 没有这个名称的编码"},
        {{"a.lrc", "--input-encoding"}, "选项“--input-encoding”缺少编码名称"},
    };
    for (const auto &[arguments, message] : rows) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2) << message;
        // Exact equality means one message for one mistake, with the hint to the help text after
        // it and no summary.
        EXPECT_EQ(outcome.err, "lrc2txt: " + message + "（用法见“lrc2txt --help”）\n");
        EXPECT_EQ(outcome.out, "");
        // This also shows that the row with "-o out" did not create its folder.
        EXPECT_EQ(filesBelow(work), std::set<std::string> {"a.lrc"}) << message;
    }
}

TEST_F(Lrc2txt, takesGroupedOptionsAndPathsAfterTheEndOfOptions)
{
    writeBytes(work / "-r.lrc", goodLyric);
    writeBytes(work / "in" / "sub" / "b.lrc", sample);
    // The group is read letter by letter: r, then q, then o, which needs a value and takes the
    // rest, "out". After the double hyphen "-r.lrc" is a path and no option.
    const Outcome outcome = run({"-rqoout", "in", "--", "-r.lrc"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(filesBelow(work / "out"), (std::set<std::string> {"b.txt", "-r.txt"}));
    // The file without problems gives no line of its own, and -q leaves the summary in place.
    EXPECT_EQ(outcome.err,
              "in/sub/b.lrc: 此次转换共有2处报错\n"
              "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 1 个），失败 0 个\n");
}

TEST_F(Lrc2txt, helpAndVersion)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Only the beginning of the help text and one heading are pinned, so its other wording can
    // change without touching the test.
    EXPECT_TRUE(help.out.starts_with("用法：lrc2txt [-o 目录] [--stdout]")) << help.out;
    EXPECT_NE(help.out.find("示例："), std::string::npos);
    EXPECT_EQ(help.err, "");
    // Help wins over a command line that is otherwise wrong.
    EXPECT_EQ(run({"--bad", "-h"}).out, help.out);

    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "lrc2txt " + std::string(quillamy::version) + "\n");
}

TEST_F(Lrc2txt, countsProgressOnlyOnATerminal)
{
    writeBytes(work / "a.lrc", goodLyric);
    writeBytes(work / "b.lrc", goodLyric);
    const Outcome terminal = run({"a.lrc", "b.lrc"}, {}, true);
    EXPECT_EQ(terminal.status, 0);
    // The carriage return takes the cursor back to the start of the line, so each count is drawn
    // over the one before it.
    EXPECT_NE(terminal.err.find("\rlrc2txt: 正在转换 1/2"), std::string::npos) << terminal.err;
    EXPECT_NE(terminal.err.find("\rlrc2txt: 正在转换 2/2"), std::string::npos);
    // The count is wiped before the summary line, which stays.
    EXPECT_NE(terminal.err.find("\r\x1b[Klrc2txt: 共 2 个文件"), std::string::npos);

    // A single input shows neither a count nor a summary, even on a terminal.
    const Outcome single = run({"a.lrc"}, {}, true);
    EXPECT_EQ(single.err, "");
    // Here standard error is not a terminal, and the counting lines must not end up in a log.
    const Outcome file = run({"a.lrc", "b.lrc"});
    EXPECT_EQ(file.err.find("正在转换"), std::string::npos);
}

// What is no regular file, given or found in a folder, is refused at once with its reason; a
// reader that waited for a FIFO's writer would hang here, which the alarm ends.
TEST_F(Lrc2txt, refusesFifosAndDevicesAndGoesOn)
{
    writeBytes(work / "lyrics" / "a.lrc", goodLyric);
    ASSERT_EQ(::mkfifo((work / "lyrics" / "x.lrc").c_str(), 0644), 0);
    // The program has to look at what a link leads to: this one is reported as a device. Reading
    // it would not end, as /dev/zero supplies zeros without limit.
    fs::create_symlink("/dev/zero", work / "lyrics" / "zero.lrc");
    // This one is named on the command line itself, while the other two are found by going through
    // the folder.
    ASSERT_EQ(::mkfifo((work / "given.lrc").c_str(), 0644), 0);
    ::alarm(60);
    const Outcome outcome = run({"lyrics", "given.lrc"});
    ::alarm(0);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(
                  "lrc2txt: lyrics/x.lrc: 无法读取：这是一个命名管道（FIFO），不是普通文件\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("lrc2txt: lyrics/zero.lrc: 无法读取：这是一个设备，不是普通文件\n"),
              std::string::npos);
    EXPECT_NE(
        outcome.err.find("lrc2txt: given.lrc: 无法读取：这是一个命名管道（FIFO），不是普通文件\n"),
        std::string::npos);
    // The lyric in the same folder as the refused entries is still converted.
    EXPECT_EQ(readBytes(work / "lyrics" / "a.txt"), goodResult);
}

TEST_F(Lrc2txt, standardInputWithoutEndStopsAtTheSizeLimit)
{
    // 1M means 1024 times 1024, the 1,048,576 bytes that the message names. The input has no end,
    // so the program must stop while reading and cannot check the size afterwards.
    const Outcome outcome = runWith({"--max-size", "1M", "-"}, {}, false, "/dev/zero");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(
        outcome.err,
        "lrc2txt: 标准输入: 无法读取：内容超过了 1048576 字节的上限（可用 --max-size 调高）\n");
    // What was read up to the limit is not converted in part.
    EXPECT_EQ(outcome.out, "");
}

TEST_F(Lrc2txt, theDeviceOfStandardInputIsStandardInput)
{
    // The path is treated like "-": the result goes to standard output and not to a file named
    // after the device.
    const Outcome outcome = run({"/dev/stdin"}, goodLyric);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, goodResult);
    EXPECT_FALSE(fs::exists("/dev/stdin.txt"));
}

// A sparse file of 2 GiB takes no room on the disk, but more memory than the limit allows.
TEST_F(Lrc2txt, aFileTooLargeForTheMemoryFailsAloneAndTheBatchGoesOn)
{
    // AddressSanitizer reserves a huge range of addresses for its shadow memory, more than the
    // limit of this test would leave it.
    if (quillamy::test::underAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
    {
        // The block ends the stream's life, so its text has reached the file before the size is
        // changed below.
        std::ofstream big(work / "big.lrc", std::ios::binary);
        big << "[00:01.00]lost?\n";
    }
    // The added part is a hole that reads as zeros: 2 GiB, twice the address space that the run is
    // given.
    fs::resize_file(work / "big.lrc", std::uintmax_t {2} << 30);
    writeBytes(work / "good.lrc", goodLyric);
    // The large file comes first, so that the good one shows whether the program recovered from
    // running out of memory.
    const Outcome outcome = runWith({"big.lrc", "good.lrc"}, {}, false, {}, rlim_t {1} << 30);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("lrc2txt: big.lrc: 无法转换：内存不足\n"), std::string::npos)
        << outcome.err;
    EXPECT_FALSE(fs::exists(work / "big.txt"));
    EXPECT_EQ(readBytes(work / "good.txt"), goodResult);
}

TEST_F(Lrc2txt, aFolderWithoutLyricFilesIsAProblem)
{
    fs::create_directories(work / "empty" / "sub");
    writeBytes(work / "empty" / "notes.txt", "not a lyric");
    const Outcome outcome = run({"empty"});
    // A folder with nothing to convert counts as a problem, status 1, and not as a failure. The
    // empty "sub" and the text file make no difference.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "lrc2txt: empty: 目录中没有 .lrc 文件\n");
}

TEST_F(Lrc2txt, controlCharactersInNamesAreEscapedOnATerminalOnly)
{
    // A line feed in a name would begin a line of its own, which the name could write.
    const std::string name = "a\x1b[2J\rb\xC2\x9B\nlrc2txt: 共 9 个文件.lrc";
    writeBytes(work / name, "[00:01]x\n[aa:bb]y\n");
    // Each control byte becomes a backslash, an x and two hexadecimal digits. U+009B is a control
    // character too, and its two UTF-8 bytes are written one by one; the Chinese characters stay
    // as they are.
    const std::string shown = "a\\x1B[2J\\x0Db\\xC2\\x9B\\x0Alrc2txt: 共 9 个文件.lrc";
    const Outcome terminal = run({name}, {}, true);
    EXPECT_EQ(terminal.status, 1);
    EXPECT_TRUE(terminal.err.starts_with(shown + ": 此次转换共有1处报错")) << terminal.err;
    EXPECT_EQ(terminal.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(terminal.err.find("\xC2\x9B"), std::string::npos);
    // Conversions side by side gather their lines for the batch, which writes them in turn.
    writeBytes(work / "b.lrc", "[aa:bb]y\n");
    // With two inputs and two jobs the names take the other way to the terminal, through the lines
    // held for the batch, and must be escaped there as well.
    const Outcome sideBySide = run({"-j", "2", name, "b.lrc"}, {}, true);
    EXPECT_NE(sideBySide.err.find(shown + ": 此次转换共有1处报错"), std::string::npos)
        << sideBySide.err;
    // Only the line feed is looked for here, because the progress count of a batch writes escape
    // characters of its own.
    EXPECT_EQ(sideBySide.err.find("\nlrc2txt: 共 9"), std::string::npos) << sideBySide.err;

    const Outcome file = run({name});
    // Without a terminal the name is passed on byte for byte, so that a log keeps the real name.
    EXPECT_TRUE(file.err.starts_with(name + ": 此次转换共有1处报错\n")) << file.err;
}

TEST_F(Lrc2txt, listsEveryOneOfManyProblems)
{
    constexpr int count = 200'000;
    std::string lyric;
    for (int k = 0; k < count; ++k)
        lyric += "[aa:bb]x\n";
    writeBytes(work / "bad.lrc", lyric);
    const Outcome outcome = run({"bad.lrc"});
    EXPECT_EQ(outcome.status, 1);
    // One line for each problem and one for the heading. There is no summary, as there is one
    // input.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), count + 1);
    EXPECT_TRUE(outcome.err.ends_with(
        "*错误*200000   正文第200000行第1个时间标记[aa:bb]格式有误，在该时间点不予显示！\n"))
        << outcome.err.substr(outcome.err.size() - 200);
}

// The results of the lyrics of tests/support/codepages.h, in UTF-8, from the conversion rules.
constexpr std::string_view simplifiedResult =
    "     歌曲：月亮代表我的心\r\n     "
    "艺术家：邓丽君\r\n你问我爱你有多深，我爱你有几分\r\n\r\n";
// The label before the artist is the program's own and stays in simplified characters, although
// the lyric around it is in traditional ones.
constexpr std::string_view traditionalResult =
    "     歌曲：月亮代表我的心\r\n     "
    "艺术家：鄧麗君\r\n你問我愛你有多深，我愛你有幾分\r\n\r\n";
constexpr std::string_view hongKongResult =
    "     歌曲：講你知\r\n     艺术家：陳奕迅\r\n我哋啲嘢冇人知，佢咗去邊度嘅\r\n\r\n";
constexpr std::string_view japaneseResult = "     歌曲：上を向いて歩こう\r\n     艺术家：坂本九\r\n"
                                            "上を向いて歩こう、涙がこぼれないように\r\n\r\n";
constexpr std::string_view koreanResult = "     歌曲：아리랑\r\n     艺术家：민요\r\n"
                                          "아리랑 아리랑 아라리요, 아리랑 고개로 넘어간다\r\n\r\n";
constexpr std::string_view utf8LikeResult =
    "漫漫路上，时时思念\r\n默默无语，谁是谁的谁\r\n每时每刻，失落的我\r\n\r\n";

// A row pairs one lyric in a given code page with the options for the run and what must come out.
// The views do not own their text, so it has to outlive the tests, as constants and literals do.
struct CodePageCase
{
    const char *name;
    const char *codePage; // the lyric file's, as ICU names it
    std::u16string_view lyric;
    std::vector<std::string> options; // besides -v --stdout --encoding utf-8
    std::string_view result; // in UTF-8
    const char *readAs; // the name that -v gives

    friend void PrintTo(const CodePageCase &row, std::ostream *out) { *out << row.name; }
};

// Adds the parameter to the existing fixture. TestWithParam cannot be used for that, since it
// would bring in a second ::testing::Test beside the one that Lrc2txt derives from.
class Lrc2txtCodePages : public Lrc2txt, public ::testing::WithParamInterface<CodePageCase>
{ };

TEST_P(Lrc2txtCodePages, convertsEachCodePageAndSaysWhichItRead)
{
    const CodePageCase &row = GetParam();
    // The bytes are made from the lyric at run time, so one text can be tried in several code
    // pages: the Japanese one serves in Shift_JIS, EUC-JP and GB18030.
    writeBytes(work / "song.lrc", quillamy::test::encodeIn(row.codePage, row.lyric));
    // UTF-8 output lets results from all code pages be compared with readable text.
    std::vector<std::string> arguments {"-v", "--stdout", "--encoding", "utf-8"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.push_back("song.lrc");
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, row.result);
    // The whole of standard error is this one line, so a warning about undecodable bytes would
    // fail the row as well.
    EXPECT_EQ(outcome.err, "song.lrc：按 " + std::string(row.readAs) + " 读取\n");
}

// Rows with empty options leave it to the program to find the code page from the bytes; the others
// name it, in the short or the long form. The name reported is ICU's spelling and not the one
// typed: "big5-hkscs" comes back as "Big5-HKSCS". Row names keep to letters and digits because
// GoogleTest makes test names from them.
INSTANTIATE_TEST_SUITE_P(
    Lyrics, Lrc2txtCodePages,
    ::testing::Values(
        CodePageCase {
            "Gb18030", "GB18030", quillamy::test::simplifiedLyric, {}, simplifiedResult, "GB18030"},
        CodePageCase {"Gb18030ThatLooksLikeUtf8",
                      "GB18030",
                      quillamy::test::utf8LikeLyric,
                      {},
                      utf8LikeResult,
                      "GB18030"},
        CodePageCase {"Gb18030OfJapanese",
                      "GB18030",
                      quillamy::test::japaneseLyric,
                      {},
                      japaneseResult,
                      "GB18030"},
        CodePageCase {
            "Big5", "Big5", quillamy::test::traditionalLyric, {}, traditionalResult, "Big5"},
        CodePageCase {"ShiftJis",
                      "Shift_JIS",
                      quillamy::test::japaneseLyric,
                      {},
                      japaneseResult,
                      "Shift_JIS"},
        CodePageCase {
            "EucJp", "EUC-JP", quillamy::test::japaneseLyric, {}, japaneseResult, "EUC-JP"},
        CodePageCase {"EucKr", "EUC-KR", quillamy::test::koreanLyric, {}, koreanResult, "EUC-KR"},
        CodePageCase {"Utf8", "UTF-8", quillamy::test::koreanLyric, {}, koreanResult, "UTF-8"},
        CodePageCase {"Utf16LeWithoutMark",
                      "UTF-16LE",
                      quillamy::test::traditionalLyric,
                      {},
                      traditionalResult,
                      "UTF-16LE"},
        CodePageCase {"Utf16BeWithoutMark",
                      "UTF-16BE",
                      quillamy::test::simplifiedLyric,
                      {},
                      simplifiedResult,
                      "UTF-16BE"},
        CodePageCase {"Big5HkscsChosen",
                      "Big5-HKSCS",
                      quillamy::test::hongKongLyric,
                      {"-e", "big5-hkscs"},
                      hongKongResult,
                      "Big5-HKSCS"},
        CodePageCase {"ChosenOverWhatTheBytesShow",
                      "EUC-JP",
                      quillamy::test::japaneseLyric,
                      {"--input-encoding=EUC-JP"},
                      japaneseResult,
                      "EUC-JP"},
        CodePageCase {"AnyCodePageIcuKnows",
                      "windows-1252",
                      u"[00:01.00]Noël, café\n",
                      {"-e", "windows-1252"},
                      "Noël, café\r\n\r\n",
                      "windows-1252"}),
    [](const ::testing::TestParamInfo<CodePageCase> &row) { return std::string(row.param.name); });

TEST_F(Lrc2txt, namesUnusualCodePagesInTheProgressAndTheSummary)
{
    writeBytes(work / "a.lrc", quillamy::test::encodeIn("Big5", quillamy::test::traditionalLyric));
    writeBytes(work / "b.lrc",
               quillamy::test::encodeIn("GB18030", quillamy::test::simplifiedLyric));
    writeBytes(work / "c.lrc",
               quillamy::test::encodeIn("Shift_JIS", quillamy::test::japaneseLyric));
    writeBytes(work / "d.lrc", quillamy::test::encodeIn("Big5", quillamy::test::traditionalLyric));
    const Outcome terminal = run({"a.lrc", "b.lrc", "c.lrc", "d.lrc"}, {}, true);
    EXPECT_EQ(terminal.status, 0);
    // On a terminal the count carries the file's name and code page without -v, as long as the
    // code page is not GB18030.
    EXPECT_NE(terminal.err.find("\rlrc2txt: 正在转换 1/4 a.lrc：按 Big5 读取"), std::string::npos)
        << terminal.err;
    EXPECT_NE(terminal.err.find("\rlrc2txt: 正在转换 3/4 c.lrc：按 Shift_JIS 读取"),
              std::string::npos);
    // "b.lrc" was read as GB18030, the ordinary case, which neither the count nor the summary
    // mentions.
    EXPECT_EQ(terminal.err.find("GB18030"), std::string::npos);
    // "a.lrc" and "d.lrc" make the two for Big5. The line ends with a carriage return and a line
    // feed because the pseudo-terminal turns the program's line feed into both.
    EXPECT_TRUE(terminal.err.ends_with("lrc2txt: 共 4 个文件：已转换 4 个（其中有报错 0 个），失败 "
                                       "0 个；按 Big5 读取 2 个，按 Shift_JIS 读取 1 个\r\n"))
        << terminal.err;

    // Without a terminal and without -v, the summary alone tells.
    const Outcome file = run({"a.lrc", "b.lrc"});
    EXPECT_EQ(file.err,
              "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个；按 Big5 "
              "读取 1 个\n");
}

TEST_F(Lrc2txt, warnsOfBytesThatDoNotDecodeAndWritesTheResult)
{
    // One stray byte within the third line of a UTF-8 file, and two in a GB18030 file's second.
    std::string utf8 = quillamy::test::encodeIn("UTF-8", quillamy::test::simplifiedLyric);
    // The tag is 10 bytes long, so the stray byte lands directly before the first character of the
    // text. FF cannot occur in UTF-8.
    utf8.insert(utf8.find("[00:01.00]") + 10, "\xFF");
    writeBytes(work / "stray.lrc", utf8);
    std::string gb18030 = quillamy::test::encodeIn("GB18030", quillamy::test::simplifiedLyric);
    // Behind the four bytes of "[ar:", at the start of the artist's name.
    gb18030.insert(gb18030.find("[ar:") + 4, "\xFF\xFF");
    writeBytes(work / "gb.lrc", gb18030);

    const Outcome outcome = run({"--encoding", "utf-8", "-o", "out", "stray.lrc", "gb.lrc"});
    // Bytes that cannot be decoded bring a warning but do not count as problems of the lyric, so
    // the status stays 0 and the summary reports none.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(
        outcome.err,
        "lrc2txt: stray.lrc: 警告：第3行起有无法按 UTF-8 解码的字节，共 1 处，已换成“\uFFFD”\n"
        "lrc2txt: gb.lrc: 警告：第2行起有无法按 GB18030 解码的字节，共 2 处，已换成“\uFFFD”\n"
        "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n");
    std::string strayResult(simplifiedResult);
    // One replacement character stands for one bad byte, at the place where it was: one here and
    // two in the other file, as the warnings count them.
    strayResult.insert(strayResult.find("你问"), "\uFFFD");
    EXPECT_EQ(readBytes(work / "out" / "stray.txt"), strayResult);
    std::string gbResult(simplifiedResult);
    gbResult.insert(gbResult.find("邓丽君"), "\uFFFD\uFFFD");
    EXPECT_EQ(readBytes(work / "out" / "gb.txt"), gbResult);
}

TEST_F(Lrc2txt, readsStandardInputInTheChosenCodePage)
{
    // Standard input takes the chosen code page just as files do.
    const Outcome outcome = run({"-e", "EUC-KR", "--encoding", "utf-8", "-"},
                                quillamy::test::encodeIn("EUC-KR", quillamy::test::koreanLyric));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, koreanResult);
    // Without -v the code page is not reported for a single input, not even one other than
    // GB18030.
    EXPECT_EQ(outcome.err, "");
}

} // namespace
