// lrc2txt through the real binary where a user's setting is against it: standard streams closed
// at start, standard input named in several ways, reports of millions of problems.

#include "tests/support/files.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace quillamy::test;

// ThreadSanitizer's shadow memory cannot stay under a limit on the address space either, and its
// runtime, like AddressSanitizer's, reads /proc.
#if defined(__SANITIZE_THREAD__)
constexpr bool underSanitizer = true;
#else
constexpr bool underSanitizer = underAddressSanitizer;
#endif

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
                   const std::vector<int> &closedStreams = {}, rlim_t memoryLimit = 0)
    {
        RunSetting setting;
        setting.input = input;
        setting.closedStreams = closedStreams;
        setting.memoryLimit = memoryLimit;
        ProgramRun outcome = runProgram(LRC2TXT, arguments, work, root.path(), setting);
        EXPECT_FALSE(outcome.signalled) << "lrc2txt ended by a signal";
        return outcome;
    }
    void put(const fs::path &name, std::string_view bytes)
    {
        ASSERT_TRUE(writeBytes(work / name, bytes)) << name;
    }
    // Why this machine cannot run a program without /proc (in a mount namespace of its own
    // with an empty /proc), or nothing when it can.
    std::optional<std::string> whyNotWithoutProc()
    {
        if (underSanitizer)
            return "the sanitizers' runtime reads /proc itself";
        const ProgramRun probe =
            runProgram("/bin/sh", {"-c", "exec unshare -m sh -c 'mount -t tmpfs none /proc'"}, work,
                       root.path(), {});
        if (probe.status != 0)
            return "this machine cannot mount in a namespace of its own: " + probe.err;
        return std::nullopt;
    }
    // Runs the shell command `command` in `work` without /proc, with "$0" standing for `program`.
    ProgramRun runWithoutProc(std::string_view command, const fs::path &program)
    {
        return runProgram("/bin/sh",
                          {"-c",
                           "exec unshare -m sh -c 'mount -t tmpfs none /proc && test ! -e "
                           "/proc/self && " +
                               std::string(command) + "' \"$0\"",
                           program.string()},
                          work, root.path(), {});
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

// The JSON form is written a problem at a time: a file of a hundred thousand problems is checked
// in the memory that the text form takes, where the document built whole took more than twice as
// much, and the layout is that of the document written whole, indented by two.
TEST_F(Lrc2txtHardship, theJsonFormOfManyProblemsTakesNoMoreMemoryThanTheText)
{
    if (underSanitizer)
        GTEST_SKIP() << "a sanitizer cannot run under a limit on the address space";
    constexpr std::size_t problems = 100'000;
    std::string lyric;
    for (std::size_t k = 0; k < problems; ++k)
        lyric += "[00:36.xx]\n";
    put("many.lrc", lyric);
    put("good.lrc", "[00:01.00]good\n");
    constexpr rlim_t limit = rlim_t {180} << 20;
    const ProgramRun text = run({"--check", "many.lrc", "good.lrc"}, {}, {}, limit);
    EXPECT_EQ(text.status, 1) << text.err;
    const ProgramRun json =
        run({"--check", "--format", "json", "many.lrc", "good.lrc"}, {}, {}, limit);
    ASSERT_EQ(json.status, 1) << json.err;
    // Every problem is there, and the document closes: its layout is tried below on small files.
    const auto count = [](const std::string &bytes, std::string_view what) {
        std::size_t found = 0;
        for (std::size_t at = bytes.find(what); at != std::string::npos;
             at = bytes.find(what, at + what.size()))
            ++found;
        return found;
    };
    EXPECT_EQ(count(json.out, "\"rule\": \"malformed-tag\""), problems);
    EXPECT_TRUE(json.out.starts_with("[\n  {\n    \"path\": \"many.lrc\""));
    EXPECT_TRUE(json.out.ends_with("\"path\": \"good.lrc\",\n    \"encoding\": \"utf-8\",\n"
                                   "    \"problems\": []\n  }\n]\n"));
    EXPECT_EQ(count(text.out, "many.lrc:"), problems);
}

// Whatever the inputs, the JSON document is laid out as one written whole: no file, files without
// problems, a file that cannot be read among others, names that need escaping.
TEST_F(Lrc2txtHardship, theJsonFormIsLaidOutAsADocumentWrittenWhole)
{
    put("a.lrc", "[ti:x]\n[00:75.00]b<00:01.00>c\nxx[00:02.00]d\n");
    put("good.lrc", "[00:01.00]ok\n");
    put("q\"uote\\.lrc", "[00:01.00]\x1B\n[0x:00]\n");
    struct Row
    {
        const char *name;
        std::vector<std::string> paths;
    };
    for (const Row &row : {Row {"no file", {"missing.lrc"}}, Row {"one good", {"good.lrc"}},
                           Row {"one with problems", {"a.lrc"}},
                           Row {"several", {"a.lrc", "missing.lrc", "good.lrc", "q\"uote\\.lrc"}},
                           Row {"a folder", {"."}}}) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments {"--check", "--format", "json"};
        arguments.insert(arguments.end(), row.paths.begin(), row.paths.end());
        const ProgramRun checked = run(arguments);
        const nlohmann::ordered_json document =
            nlohmann::ordered_json::parse(checked.out, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << checked.out;
        EXPECT_EQ(checked.out, document.dump(2) + "\n");
    }
}

// Reports that wait for the ones before them are held in a temporary file beyond a bound: with
// several threads, standard error is what one thread writes, in the order of the command line,
// also where two inputs share a result name and one is taken up before an input between them.
TEST_F(Lrc2txtHardship, standardErrorFollowsTheCommandLineWhateverWaits)
{
    // Beyond the 4 MiB that a waiting report keeps in memory.
    put("a.lrc", lyricWithProblems(50'000));
    put("x.lrc", lyricWithProblems(60'000));
    put("b.lrc", lyricWithProblems(3));
    put("a.LRC", lyricWithProblems(2));
    const std::vector<std::string> inputs {"a.lrc", "x.lrc", "a.LRC", "b.lrc"};
    std::vector<std::string> expected;
    for (const char *jobs : {"1", "2", "4"}) {
        SCOPED_TRACE(jobs);
        fs::remove_all(work / "out");
        std::vector<std::string> arguments {"-j", jobs, "-o", "out"};
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        const ProgramRun converted = run(arguments);
        EXPECT_EQ(converted.status, 2);
        // The inputs' first lines in the order of the command line.
        std::vector<std::size_t> firsts;
        for (const std::string &input : inputs) {
            firsts.push_back(converted.err.find(input + ": "));
            EXPECT_NE(firsts.back(), std::string::npos) << input;
        }
        EXPECT_TRUE(std::is_sorted(firsts.begin(), firsts.end())) << converted.err.substr(0, 200);
        if (expected.empty())
            expected.push_back(converted.err);
        else
            EXPECT_TRUE(converted.err == expected.front());
    }
}

// --check on a terminal shows the control characters of names and lyric text as \xNN, on standard
// output and on standard error, as the converter does; into a file or a pipe, and in JSON, which
// escapes them itself, the bytes stay as they are.
TEST_F(Lrc2txtHardship, theCheckShowsControlCharactersOnATerminalOnly)
{
    put("bell\a.lrc", "[00:01.00]\x1B[2Jclear\n[0\x1B:00]x\n");
    put("e\x1B.lrc", "[00:01.00]fine\n");
    const auto onTerminal = [&](const std::string &arguments) {
        RunSetting setting;
        setting.terminal = true;
        // Standard output goes to the terminal of standard error.
        return runProgram("/bin/sh", {"-c", "exec \"$0\" " + arguments + " 1>&2", LRC2TXT}, work,
                          root.path(), setting);
    };
    put("line\nfeed.lrc", "[0x:00]x\n");
    const ProgramRun text =
        onTerminal("--check 'bell\a.lrc' 'e\x1B.lrc' 'line\nfeed.lrc' missing\x07.lrc");
    EXPECT_EQ(text.status, 2);
    EXPECT_NE(text.err.find("\nline\\x0Afeed.lrc:1:1: error: "), std::string::npos) << text.err;
    EXPECT_EQ(text.err.find("\nfeed.lrc"), std::string::npos) << text.err;
    EXPECT_EQ(text.err.find('\x1B'), std::string::npos) << text.err;
    EXPECT_EQ(text.err.find('\a'), std::string::npos) << text.err;
    EXPECT_NE(text.err.find("bell\\x07.lrc:2:1: error: 正文第2行第1个时间标记[0\\x1B:00]"),
              std::string::npos)
        << text.err;
    EXPECT_NE(text.err.find("missing\\x07.lrc: 无法读取"), std::string::npos) << text.err;

    const ProgramRun file = run({"--check", "bell\a.lrc", "missing\x07.lrc"});
    EXPECT_NE(file.out.find("bell\a.lrc:2:1: error: 正文第2行第1个时间标记[0\x1B:00]"),
              std::string::npos)
        << file.out;
    EXPECT_NE(file.err.find("missing\x07.lrc: 无法读取"), std::string::npos) << file.err;
    const ProgramRun json = onTerminal("--check --format json 'bell\a.lrc'");
    EXPECT_NE(json.err.find("\"path\": \"bell\\u0007.lrc\""), std::string::npos) << json.err;
}

// A result that replaces a link is a new file: its permission bits come from the creation mask,
// not from the file the link pointed to, which stays as it was.
TEST_F(Lrc2txtHardship, aResultInPlaceOfALinkTakesTheMasksPermissions)
{
    put("song.lrc", "[00:01.00]one\n");
    put("open.txt", "older\n");
    fs::permissions(work / "open.txt", fs::perms::all);
    fs::create_symlink("open.txt", work / "song.txt");
    const ProgramRun converted = runProgram(
        "/bin/sh", {"-c", "umask 022 && exec \"$0\" song.lrc", LRC2TXT}, work, root.path(), {});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_FALSE(fs::is_symlink(work / "song.txt"));
    EXPECT_EQ(fs::status(work / "song.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_EQ(readBytes(work / "song.txt"), "one\r\n\r\n");
    EXPECT_EQ(readBytes(work / "open.txt"), "older\n");
    EXPECT_EQ(fs::status(work / "open.txt").permissions(), fs::perms::all);
}

// A lone UTF-16 surrogate, which becomes U+FFFD in the result, is counted with the bytes that
// did not decode, by the converter and by the check; a surrogate pair is not.
TEST_F(Lrc2txtHardship, loneSurrogatesAreToldAsBytesThatDidNotDecode)
{
    // "[00:01.00]a", a lone high surrogate, "b", a line end; "[00:02.00]", a pair, a lone low
    // surrogate, "c", in UTF-16LE behind its mark.
    const auto utf16le = [](std::string_view ascii) {
        std::string bytes;
        for (const char c : ascii)
            bytes += std::string {c, '\0'};
        return bytes;
    };
    const std::string pair("\x3D\xD8\x00\xDE", 4);
    put("lone.lrc",
        "\xFF\xFE" + utf16le("[00:01.00]a") + std::string("\x00\xD8", 2) +
            utf16le("b\n[00:02.00]") + pair + "\x01\xDC" + utf16le("c\n"));
    put("pair.lrc", "\xFF\xFE" + utf16le("[00:01.00]") + pair + utf16le("\n"));
    const ProgramRun converted = run({"-o", "out", "lone.lrc", "pair.lrc"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(
        converted.err.find("lrc2txt: lone.lrc: 警告：第1行起有无法按 UTF-16LE 解码的字节，共 2 "
                           "处，已换成“\uFFFD”\n"),
        std::string::npos)
        << converted.err;
    EXPECT_EQ(converted.err.find("pair.lrc"), std::string::npos) << converted.err;
    EXPECT_EQ(readBytes(work / "out" / "lone.txt"),
              "a\x84\x31\xA4\x37"
              "b\r\n\x94\x39\xFC\x36\x84\x31\xA4\x37"
              "c\r\n\r\n");
    const ProgramRun checked = run({"--check", "lone.lrc", "pair.lrc"});
    EXPECT_NE(checked.out.find("lone.lrc:1:12: warning: 有2处字节无法解码"), std::string::npos)
        << checked.out;
    EXPECT_EQ(checked.out.find("pair.lrc:1:11: warning: 有"), std::string::npos) << checked.out;
}

// Standard input can be read once, by whichever of its names: two of them are refused as "- -"
// is, for converting and for the check, and one of them alone reads it.
TEST_F(Lrc2txtHardship, everyNameOfStandardInputIsStandardInput)
{
    const std::string lyric = "[00:01.00]one\n";
    for (const std::vector<std::string> &names : {std::vector<std::string> {"-", "-"},
                                                  {"-", "/dev/stdin"},
                                                  {"/dev/stdin", "/dev/fd/0"},
                                                  {"/proc/self/fd/0", "-"},
                                                  {"/dev//stdin", "/dev/./fd/0"}}) {
        SCOPED_TRACE(names[0] + " " + names[1]);
        for (const bool check : {false, true}) {
            std::vector<std::string> arguments = names;
            if (check)
                arguments.insert(arguments.begin(), "--check");
            const ProgramRun refused = run(arguments, lyric);
            EXPECT_EQ(refused.status, 2);
            EXPECT_EQ(refused.out, "");
            EXPECT_EQ(refused.err,
                      "lrc2txt: 标准输入（“-”）只能读取一次（用法见“lrc2txt --help”）\n");
        }
        const ProgramRun alone = run({names[1]}, lyric);
        EXPECT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(alone.out, "one\r\n\r\n");
    }
}

// A JSON path with bytes that are not UTF-8 carries U+FFFD, and its bytes whole in base64 beside
// it; a path in UTF-8 has no second field.
TEST_F(Lrc2txtHardship, aJsonPathThatIsNotUtf8ComesWholeInBase64Too)
{
    struct Row
    {
        const char *name;
        std::string path;
        std::string base64; // empty when the field is absent
    };
    const Row rows[] = {
        {"one padding", "\xFF.lrc", "/y5scmM="},
        {"no padding", "a\xFF.lrc", "Yf8ubHJj"},
        {"two paddings", "ab\xFF.lrc", "YWL/LmxyYw=="},
        {"UTF-8", "晴天.lrc", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        put(row.path, "[00:01.00]x\n");
        const ProgramRun checked = run({"--check", "--format", "json", row.path});
        EXPECT_EQ(checked.status, 0) << checked.err;
        const nlohmann::ordered_json document =
            nlohmann::ordered_json::parse(checked.out, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << checked.out;
        ASSERT_EQ(document.size(), 1u);
        if (row.base64.empty()) {
            EXPECT_EQ(document[0].at("path"), row.path);
            EXPECT_FALSE(document[0].contains("path_base64"));
        } else {
            EXPECT_NE(document[0].at("path").get<std::string>().find("\uFFFD"), std::string::npos);
            EXPECT_EQ(document[0].value("path_base64", ""), row.base64);
        }
    }
}

// A lone large file is split over no more threads than there are processors, and over the ones
// the system grants where it grants fewer: -j 999 under a limit on the address space, which 999
// threads' stacks would pass, converts it as one thread does.
TEST_F(Lrc2txtHardship, aLoneLargeFileTakesTheThreadsItCanHave)
{
    if (underSanitizer)
        GTEST_SKIP() << "a sanitizer cannot run under a limit on the address space";
    // Beyond 4 Mi characters, from which the conversion is split.
    std::string lyric = "[ti:big]\n";
    for (int k = 0; k < 200'000; ++k) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", k / 6000 % 100, k / 100 % 60, k % 100);
        lyric += tag + std::string("line ") + std::to_string(k) + " of the song\n";
    }
    put("big.lrc", lyric);
    const ProgramRun one = run({"-j", "1", "-o", "one", "big.lrc"});
    ASSERT_EQ(one.status, 0) << one.err;
    const ProgramRun many = run({"-j", "999", "-o", "many", "big.lrc"}, {}, {}, rlim_t {1} << 30);
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.err, "");
    EXPECT_TRUE(readBytes(work / "many" / "big.txt") == readBytes(work / "one" / "big.txt"));
}

// Without /proc (a container or a chroot) the unnamed temporary file cannot be given a name, and
// the named kind takes its place; the creation mask, which /proc tells otherwise, still counts.
TEST_F(Lrc2txtHardship, writesResultsWithoutProc)
{
    if (const std::optional<std::string> why = whyNotWithoutProc())
        GTEST_SKIP() << *why;
    put("song.lrc", "[00:01.00]one\n");
    put("in/a.lrc", "[00:02.00]two\n");
    put("in/b.lrc", "[00:03.00]three\n");
    const ProgramRun run = runWithoutProc("umask 027 && exec \"$0\" song.lrc -o out in", LRC2TXT);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "lrc2txt: 共 3 个文件：已转换 3 个（其中有报错 0 个），失败 0 个\n");
    EXPECT_EQ(filesBelow(work),
              (std::set<std::string> {"song.lrc", "out/song.txt", "in/a.lrc", "in/b.lrc",
                                      "out/a.txt", "out/b.txt"}));
    EXPECT_EQ(readBytes(work / "out" / "song.txt"), "one\r\n\r\n");
    EXPECT_EQ(readBytes(work / "out" / "b.txt"), "three\r\n\r\n");
    for (const char *name : {"out/song.txt", "out/a.txt", "out/b.txt"})
        EXPECT_EQ(fs::status(work / name).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << name;
}

// Without /proc the program finds its module from the path it was started by, here a relative one.
TEST_F(Lrc2txtHardship, findsItsModuleWithoutProc)
{
    if (const std::optional<std::string> why = whyNotWithoutProc())
        GTEST_SKIP() << *why;
    put("song.lrc", "[00:01.00]头发\n");
    const fs::path program = fs::path(LRC2TXT).lexically_relative(work);
    ASSERT_FALSE(program.is_absolute());
    const ProgramRun run =
        runWithoutProc("exec \"$0\" --chinese s2t --encoding utf-8 --stdout song.lrc", program);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "頭髮\r\n\r\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
