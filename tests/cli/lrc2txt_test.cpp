// lrc2txt through the real binary: each test runs the built program in a temporary directory and
// looks at its exit status, its standard output and error, and the files it left.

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
#include <pty.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path &path, std::string_view bytes)
{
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
        if (!entry.is_directory())
            names.insert(fs::relative(entry.path(), directory).string());
    }
    return names;
}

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

std::string sampleProblems(const std::string &name)
{
    return name +
        ": 此次转换共有2处报错\n"
        "*错误*1   歌词正文第5行时间标记前有不合法字符，lrc格式错误，该行不予显示\n"
        "*错误*2   正文第6行第1个时间标记[01:23:45]格式有误，在该时间点不予显示！\n";
}

// A lyric file without problems, and its result file: the label "     艺术家：" in GB18030 bytes.
constexpr std::string_view goodLyric = "[ar:Singer]\n[00:02.00]two\n[00:01.00]one\n";
constexpr std::string_view goodResult =
    "     \xD2\xD5\xCA\xF5\xBC\xD2\xA3\xBASinger\r\none\r\ntwo\r\n\r\n";

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

class Lrc2txt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lrc2txt-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        work = root / "work";
        fs::create_directories(work);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    // Runs lrc2txt with `arguments`, `input` on its standard input and, when `terminal` is set, a
    // pseudo-terminal as its standard error.
    Outcome run(const std::vector<std::string> &arguments, std::string_view input = {},
                bool terminal = false)
    {
        const fs::path in = root / "stdin";
        const fs::path out = root / "stdout";
        const fs::path err = root / "stderr";
        writeBytes(in, input);
        int master = -1;
        int slave = -1;
        if (terminal) {
            EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (terminal)
            posix_spawn_file_actions_adddup2(&actions, slave, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        posix_spawn_file_actions_addchdir_np(&actions, work.c_str());

        std::vector<std::string> words {LRC2TXT};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, LRC2TXT, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);

        Outcome outcome;
        if (terminal) {
            ::close(slave);
            char buffer[4096];
            for (;;) {
                const ssize_t count = ::read(master, buffer, sizeof buffer);
                if (count <= 0)
                    break; // EIO once the child has closed its side
                outcome.err.append(buffer, static_cast<std::size_t>(count));
            }
            ::close(master);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "lrc2txt ended by a signal: " << status;
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = readBytes(out);
        if (!terminal)
            outcome.err = readBytes(err);
        return outcome;
    }

    fs::path root; // holds the streams of a run and `work`
    fs::path work; // the directory the program runs in; only the test's own files are here
};

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

TEST_F(Lrc2txt, writesTheResultFileBesideTheInputAndListsItsProblems)
{
    writeBytes(work / "lyrics" / "qingtian.lrc", sample);
    const Outcome outcome = run({"lyrics/qingtian.lrc"});
    EXPECT_EQ(outcome.status, 1);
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
    EXPECT_NE(outcome.err.find("\n*错误*9   正文第9行第1个时间标记[09-00]格式有误"),
              std::string::npos);
    EXPECT_NE(outcome.err.find("\n*错误*10   正文第10行第1个时间标记[00-00]格式有误"),
              std::string::npos);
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
    const std::vector<Row> rows = {
        {{"--encoding", "utf-8"}, std::string(sampleResultUtf8)},
        {{"--encoding=UTF8"}, std::string(sampleResultUtf8)},
        {{"--encoding", "gb18030"}, sampleResult},
        {{}, sampleResult},
    };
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

TEST_F(Lrc2txt, convertsTheLyricFilesOfADirectory)
{
    writeBytes(work / "in" / "a.lrc", goodLyric);
    writeBytes(work / "in" / "B.LRC", goodLyric);
    writeBytes(work / "in" / "notes.txt.bak", "not a lyric");
    writeBytes(work / "in" / "sub" / "c.Lrc", goodLyric);

    const Outcome flat = run({"in"});
    EXPECT_EQ(flat.status, 0) << flat.err;
    EXPECT_EQ(
        filesBelow(work / "in"),
        (std::set<std::string> {"a.lrc", "a.txt", "B.LRC", "B.txt", "notes.txt.bak", "sub/c.Lrc"}));
    EXPECT_EQ(readBytes(work / "in" / "B.txt"), goodResult);
    EXPECT_EQ(flat.err, "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n");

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
    const Outcome outcome = run({"in/a.lrc", "in", "in/a.lrc", "link.lrc"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n");
    // A file named ".lrc" alone is a lyric file; its base name is empty.
    EXPECT_EQ(filesBelow(work / "in"), (std::set<std::string> {".lrc", ".txt", "a.lrc", "a.txt"}));
    EXPECT_EQ(filesBelow(work),
              (std::set<std::string> {"in/.lrc", "in/.txt", "in/a.lrc", "in/a.txt", "link.lrc"}));
}

TEST_F(Lrc2txt, writesIntoANewOutputDirectory)
{
    writeBytes(work / "in" / "a.lrc", goodLyric);
    writeBytes(work / "in" / "sub" / "b.lrc", sample);
    const Outcome outcome = run({"-r", "-o", "out/new", "in"});
    EXPECT_EQ(outcome.status, 1);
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
    const Outcome outcome = run({"--stdout", "2.lrc", "1.lrc"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, sampleResult + std::string(goodResult));
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"1.lrc", "2.lrc"}));
    EXPECT_NE(outcome.err.find(sampleProblems("2.lrc")), std::string::npos);
}

TEST_F(Lrc2txt, readsStandardInputAndWritesStandardOutput)
{
    writeBytes(work / "1.lrc", goodLyric);
    const Outcome outcome = run({"--encoding", "utf-8", "-", "1.lrc"}, sample);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, sampleResultUtf8);
    EXPECT_EQ(outcome.err.substr(0, sampleProblems("标准输入").size()), sampleProblems("标准输入"));
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"1.lrc", "1.txt"}));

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
    const bool asRoot = runningAsRoot();
    if (!asRoot) {
        writeBytes(work / "in" / "d.lrc", goodLyric);
        fs::permissions(work / "in" / "d.lrc", fs::perms::none);
    }
    const Outcome outcome = run({"in", "gone.lrc"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(readBytes(work / "in" / "a.txt"), goodResult);
    EXPECT_EQ(readBytes(work / "in" / "c.txt"), goodResult);
    EXPECT_FALSE(fs::exists(work / "in" / "b.txt"));
    EXPECT_FALSE(fs::exists(work / "in" / "d.txt"));
    EXPECT_NE(outcome.err.find("lrc2txt: gone.lrc: 无法读取：文件或目录不存在\n"),
              std::string::npos);
    EXPECT_NE(outcome.err.find("lrc2txt: in/b.lrc: 无法读取：文件或目录不存在\n"),
              std::string::npos);
    if (!asRoot) {
        EXPECT_NE(outcome.err.find("lrc2txt: in/d.lrc: 无法读取：没有访问权限\n"),
                  std::string::npos);
    }
    const std::string summary = asRoot ? "共 4 个文件：已转换 2 个（其中有报错 0 个），失败 2 个"
                                       : "共 5 个文件：已转换 2 个（其中有报错 0 个），失败 3 个";
    EXPECT_NE(outcome.err.find("lrc2txt: " + summary + "\n"), std::string::npos) << outcome.err;
}

TEST_F(Lrc2txt, writesNothingWhereTheOutputCannotGo)
{
    writeBytes(work / "a.lrc", goodLyric);
    writeBytes(work / "file", "a regular file");
    const Outcome underFile = run({"-o", "file/out", "a.lrc"});
    EXPECT_EQ(underFile.status, 2);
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
    EXPECT_EQ(filesBelow(work), (std::set<std::string> {"a.lrc", "file"}));
}

TEST_F(Lrc2txt, leavesAnOlderResultWholeInADirectoryItCannotWrite)
{
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    writeBytes(work / "a.lrc", goodLyric);
    writeBytes(work / "out" / "a.txt", "older result");
    fs::permissions(work / "out", fs::perms::owner_read | fs::perms::owner_exec);
    const Outcome outcome = run({"-o", "out", "a.lrc"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("lrc2txt: out/a.txt: 无法写入：没有访问权限\n"), std::string::npos);
    EXPECT_EQ(readBytes(work / "out" / "a.txt"), "older result");
    EXPECT_EQ(filesBelow(work / "out"), (std::set<std::string> {"a.txt"}));
}

TEST_F(Lrc2txt, leavesAnOlderResultWholeWhenAWriteFailsHalfway)
{
    // A limit on the size of the files that lrc2txt writes stops its result after the first
    // kilobyte, for root as for anyone; the signal that the limit sends is ignored, as lrc2txt
    // inherits that.
    std::string lyric;
    for (int line = 0; line < 200; ++line)
        lyric += "[00:01.00]a line long enough to pass the limit soon\r\n";
    writeBytes(work / "a.lrc", lyric);
    writeBytes(work / "out" / "a.txt", "older result");
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small {1024, limit.rlim_max};
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Outcome outcome = run({"-o", "out", "a.lrc"});
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("lrc2txt: out/a.txt: 无法写入：文件太大\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(readBytes(work / "out" / "a.txt"), "older result");
    EXPECT_EQ(filesBelow(work / "out"), (std::set<std::string> {"a.txt"}));
}

TEST_F(Lrc2txt, neverOverwritesAnInput)
{
    // An input whose own result name is its name, and an input that another input's result would
    // replace: both stay as they were.
    writeBytes(work / "self.txt", goodLyric);
    writeBytes(work / "a.lrc", sample);
    writeBytes(work / "a.txt", goodLyric);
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
        writeBytes(work / "in" / (name + ".lrc"), k % 3 == 0 ? sample : std::string(goodLyric));
        writeBytes(work / "more" / ("m" + name + ".lrc"),
                   k % 4 == 0 ? sample : std::string(goodLyric));
    }
    writeBytes(work / "in" / "07.again.lrc", goodLyric);
    fs::create_symlink("missing.lrc", work / "in" / "08.gone.lrc");
    const Outcome one = run({"-j", "1", "-o", "out", "in", "more"});
    fs::rename(work / "out", work / "one");
    const Outcome many = run({"-j", "8", "-o", "out", "in", "more"});
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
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
    for (int k = 0; k < 4096; ++k)
        binary.push_back(static_cast<char>((k * 7919 + k / 13) % 256));
    binary += "\n[00:01.00]\xff\xfe\x00[";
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
    EXPECT_TRUE(outcome.status == 0 || outcome.status == 1) << outcome.err;
    EXPECT_EQ(readBytes(work / "empty.txt"), "\r\n");
    const std::string result = readBytes(work / "binary.txt");
    EXPECT_TRUE(result.ends_with("\r\n")) << result.size();
    EXPECT_TRUE(fs::exists(work / "private.txt"));

    const Outcome utf8 = run({"--encoding", "utf-8", "--stdout", "private.lrc"});
    EXPECT_EQ(utf8.status, 0);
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
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%03d]", k / 60000, k / 1000 % 60, k % 1000);
        lyric.append(tag).append(std::to_string(k)).append("\n");
    }
    for (int k = 0; k < lines; ++k)
        expected.append(std::to_string(k)).append("\r\n");
    expected.append("\r\n");
    writeBytes(work / "long.lrc", lyric);
    const Outcome outcome = run({"long.lrc"});
    EXPECT_EQ(outcome.status, 0) << outcome.err.substr(0, 500);
    const std::string result = readBytes(work / "long.txt");
    EXPECT_EQ(result.size(), expected.size());
    EXPECT_TRUE(result == expected);
}

TEST_F(Lrc2txt, refusesAWrongCommandLineAndConvertsNothing)
{
    writeBytes(work / "a.lrc", goodLyric);
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--frobnicate", "a.lrc"}, "未知选项“--frobnicate”"},
        {{"-x", "a.lrc"}, "未知选项“-x”"},
        {{"a.lrc", "-o"}, "选项“-o”缺少输出目录"},
        {{"a.lrc", "--encoding"}, "选项“--encoding”缺少编码名称（gb18030 或 utf-8）"},
        {{"--encoding", "latin1", "a.lrc"}, "不支持的编码“latin1”，可用 gb18030 或 utf-8"},
        {{"-o", "out", "--stdout", "a.lrc"}, "选项“-o”与“--stdout”不能同时使用"},
        {{"-q"}, "没有给出要转换的文件或目录"},
        {{"-", "-"}, "标准输入（“-”）只能读取一次"},
    };
    for (const auto &[arguments, message] : rows) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2) << message;
        EXPECT_EQ(outcome.err, "lrc2txt: " + message + "（用法见“lrc2txt --help”）\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(filesBelow(work), std::set<std::string> {"a.lrc"}) << message;
    }
}

TEST_F(Lrc2txt, takesGroupedOptionsAndPathsAfterTheEndOfOptions)
{
    writeBytes(work / "-r.lrc", goodLyric);
    writeBytes(work / "in" / "sub" / "b.lrc", sample);
    const Outcome outcome = run({"-rqoout", "in", "--", "-r.lrc"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(filesBelow(work / "out"), (std::set<std::string> {"b.txt", "-r.txt"}));
    EXPECT_EQ(outcome.err,
              "in/sub/b.lrc: 此次转换共有2处报错\n"
              "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 1 个），失败 0 个\n");
}

TEST_F(Lrc2txt, helpAndVersion)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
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
    EXPECT_NE(terminal.err.find("\rlrc2txt: 正在转换 1/2"), std::string::npos) << terminal.err;
    EXPECT_NE(terminal.err.find("\rlrc2txt: 正在转换 2/2"), std::string::npos);
    // The count is wiped before the summary line, which stays.
    EXPECT_NE(terminal.err.find("\r\x1b[Klrc2txt: 共 2 个文件"), std::string::npos);

    const Outcome single = run({"a.lrc"}, {}, true);
    EXPECT_EQ(single.err, "");
    const Outcome file = run({"a.lrc", "b.lrc"});
    EXPECT_EQ(file.err.find("正在转换"), std::string::npos);
}

} // namespace
