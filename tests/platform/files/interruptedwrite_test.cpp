// Writers ended by a signal in the middle of a write where the file system has no unnamed
// temporary files: lrc2txt writing into a folder and to standard output, and replacewriter, which
// writes as the desktop program's generate command does. Each runs under the preloaded notmpfile
// library, which refuses O_TMPFILE and stalls the writes in one folder, so that every signal comes
// while a named temporary file is half written: never before it exists, never after its rename.

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using namespace quillamy;

// A program started with notmpfile preloaded, its writes into `stallFolder` stalled (none when it
// is empty), its standard input empty and its standard output and error sent to files. A program
// still running when its owner goes is killed.
class ShimmedProgram
{
public:
    ShimmedProgram(const std::string &program, const std::vector<std::string> &arguments,
                   const fs::path &stallFolder, const fs::path &output, const fs::path &errors)
        : errors_(errors)
    {
        std::vector<std::string> environment;
        std::string asanOptions;
        for (char **entry = environ; *entry != nullptr; ++entry) {
            const std::string_view variable = *entry;
            if (variable.starts_with("ASAN_OPTIONS="))
                asanOptions = std::string(variable.substr(13)) + ":";
            else if (!variable.starts_with("LD_PRELOAD=") &&
                     !variable.starts_with("NOTMPFILE_STALL_DIR="))
                environment.emplace_back(variable);
        }
        environment.push_back(std::string("LD_PRELOAD=") + NOTMPFILE);
        // A sanitized program wants its runtime first among the libraries loaded at start.
        environment.push_back("ASAN_OPTIONS=" + asanOptions + "verify_asan_link_order=0");
        if (!stallFolder.empty())
            environment.push_back("NOTMPFILE_STALL_DIR=" + fs::canonical(stallFolder).string());

        std::vector<std::string> words {program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (std::string &variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // Signals that the test's own parent ignores (a shell's background job ignores the
        // interrupt) must end the program all the same.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&child_, program.c_str(), &actions, &attributes, argv.data(),
                        envp.data()) != 0)
            child_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ShimmedProgram()
    {
        if (running()) {
            ::kill(child_, SIGKILL);
            (void)wait();
        }
    }
    ShimmedProgram(const ShimmedProgram &) = delete;
    ShimmedProgram &operator=(const ShimmedProgram &) = delete;

    [[nodiscard]] bool started() const { return child_ > 0; }

    // Whether the program runs still; once it has ended, its status is kept.
    [[nodiscard]] bool running()
    {
        if (child_ <= 0 || ended_)
            return false;
        if (::waitpid(child_, &status_, WNOHANG) == child_)
            ended_ = true;
        return !ended_;
    }

    // Waits until `done` holds, looking again every millisecond. False when the program ended
    // first, or when a minute went by: a writer that never stalls fails the test, not hangs it.
    [[nodiscard]] bool waitUntil(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            if (!running() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void signal(int signal) const { ASSERT_EQ(::kill(child_, signal), 0); }

    // The status of the ended program, as waitpid gives it.
    int wait()
    {
        if (child_ <= 0)
            return -1;
        while (!ended_) {
            if (::waitpid(child_, &status_, 0) == child_)
                ended_ = true;
            else if (errno != EINTR)
                break;
        }
        return status_;
    }

    [[nodiscard]] std::string errors() const { return test::readBytes(errors_); }

private:
    fs::path errors_;
    pid_t child_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

std::string signalName(int signal)
{
    const char *name = ::sigabbrev_np(signal);
    return name != nullptr ? name : std::to_string(signal);
}

// What a status says: how a program ended.
std::string ending(int status)
{
    if (WIFSIGNALED(status))
        return "ended by SIG" + signalName(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

// The hidden files in `folder` that hold bytes: temporary files under way.
std::size_t temporariesWithBytes(const fs::path &folder)
{
    std::size_t count = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        std::error_code ignored;
        if (entry.path().filename().string().starts_with(".") && entry.file_size(ignored) > 0 &&
            !ignored)
            ++count;
    }
    return count;
}

// Every name in `folder`, hidden ones too.
std::set<std::string> namesIn(const fs::path &folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Every name in `folder`, hidden ones too, with its bytes.
std::map<std::string, std::string> contentsOf(const fs::path &folder)
{
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = test::readBytes(entry.path());
    return contents;
}

// A lyric file whose result takes many writes: well beyond the 64 KiB that the stalled folder
// takes before it stalls.
std::string largeLyric(int song)
{
    std::string lyric = "[ti:Song " + std::to_string(song) + "]\n";
    for (int line = 0; line < 20000; ++line) {
        char tag[32];
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", line / 6000 % 100, line / 100 % 60,
                      line % 100);
        lyric += tag;
        lyric += "line " + std::to_string(line) + " of song " + std::to_string(song) + "\n";
    }
    return lyric;
}

// The folders of one run: the lyric files, the output folder whose writes stall, and the files
// that take the program's standard output and error.
struct Folders
{
    Folders()
    {
        fs::create_directory(lyrics);
        fs::create_directory(out);
        fs::create_directory(streams);
    }

    // `count` lyric files songN.lrc, and in the output folder an older songN.txt for each.
    std::vector<std::string> lyricsWithOlderResults(int count) const
    {
        std::vector<std::string> paths;
        for (int song = 1; song <= count; ++song) {
            const std::string name = "song" + std::to_string(song);
            EXPECT_TRUE(test::writeBytes(lyrics / (name + ".lrc"), largeLyric(song)));
            EXPECT_TRUE(test::writeBytes(out / (name + ".txt"), "older " + name + "\n"));
            paths.push_back((lyrics / (name + ".lrc")).string());
        }
        return paths;
    }

    test::TemporaryDirectory root;
    fs::path lyrics = root / "lyrics";
    fs::path out = root / "out";
    fs::path streams = root / "streams";
};

// Starts `program` with its writes into `folders.out` stalled, waits until `temporaries` temporary
// files there hold bytes, and sends `signal`; then expects the program to have been ended by it.
void signalMidWrite(const Folders &folders, const std::string &program,
                    const std::vector<std::string> &arguments, std::size_t temporaries, int signal)
{
    ShimmedProgram run(program, arguments, folders.out, folders.streams / "stdout",
                       folders.streams / "stderr");
    ASSERT_TRUE(run.started()) << program;
    ASSERT_TRUE(run.waitUntil([&] { return temporariesWithBytes(folders.out) == temporaries; }))
        << "no stalled write; " << ending(run.wait()) << ": " << run.errors();
    run.signal(signal);
    const int status = run.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << ending(status) << ": " << run.errors();
}

// The bytes that replacewriter writes.
std::string replacewriterBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>('a' + k % 26);
    return bytes;
}

TEST(InterruptedWrite, lrc2txtLeavesNoTemporaryFileAndTheOlderResultsWhole)
{
    struct Row
    {
        const char *name;
        int signal;
        int inputs; // lyric files, all converted at once
    };
    const Row rows[] = {
        {"oneInputTerminated", SIGTERM, 1},
        {"oneInputInterrupted", SIGINT, 1},
        {"oneInputHungUp", SIGHUP, 1},
        {"eightInputsOnEightThreadsTerminated", SIGTERM, 8},
        {"eightInputsOnEightThreadsInterrupted", SIGINT, 8},
        {"eightInputsOnEightThreadsHungUp", SIGHUP, 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Folders folders;
        std::vector<std::string> arguments {"-o", folders.out.string(), "-j", "8"};
        const std::vector<std::string> inputs = folders.lyricsWithOlderResults(row.inputs);
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        const std::set<std::string> names = namesIn(folders.out);
        const std::map<std::string, std::string> before = contentsOf(folders.out);
        signalMidWrite(folders, LRC2TXT, arguments, inputs.size(), row.signal);
        EXPECT_EQ(namesIn(folders.out), names);
        EXPECT_TRUE(contentsOf(folders.out) == before);
    }
}

TEST(InterruptedWrite, lrc2txtLeavesNoTemporaryFileWhenTheSignalFallsWhileOthersAreBegun)
{
    // Many small results on eight threads, none stalled: the signal comes while other threads
    // are giving their hidden files names or creating them, at a moment that differs from run
    // to run. Not one hidden file may stay behind.
    const Folders folders;
    std::vector<std::string> arguments {"-q", "-o", folders.out.string(), "-j", "8"};
    for (int song = 1; song <= 400; ++song) {
        const fs::path path = folders.lyrics / ("song" + std::to_string(song) + ".lrc");
        ASSERT_TRUE(test::writeBytes(
            path, "[00:01.00]line one of song " + std::to_string(song) + "\n[00:02.00]line two\n"));
        arguments.push_back(path.string());
    }
    std::size_t signalled = 0;
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        for (const fs::directory_entry &entry : fs::directory_iterator(folders.out))
            fs::remove(entry.path());
        ShimmedProgram program(LRC2TXT, arguments, {}, folders.streams / "stdout",
                               folders.streams / "stderr");
        ASSERT_TRUE(program.started());
        // The first results are there: the threads are writing.
        if (!program.waitUntil([&] { return !fs::is_empty(folders.out); }))
            continue;
        std::this_thread::sleep_for(std::chrono::microseconds(500 * (run % 10)));
        program.signal(run % 2 == 0 ? SIGINT : SIGTERM);
        const int status = program.wait();
        signalled += WIFSIGNALED(status);
        for (const std::string &name : namesIn(folders.out))
            EXPECT_FALSE(name.starts_with(".")) << name << " stayed behind, " << ending(status);
    }
    // Most runs end by the signal; one that finished its files first says nothing either way.
    EXPECT_GT(signalled, 15U);
}

TEST(InterruptedWrite, lrc2txtToStandardOutputMakesNoTemporaryFileAndEnds)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalName(signal));
        const Folders folders;
        ASSERT_TRUE(test::writeBytes(folders.lyrics / "song.lrc", largeLyric(1)));
        // Standard output is a file in the stalled folder, so that lrc2txt stalls writing it.
        const fs::path result = folders.out / "song.txt";
        ShimmedProgram run(LRC2TXT, {"--stdout", (folders.lyrics / "song.lrc").string()},
                           folders.out, result, folders.streams / "stderr");
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitUntil([&] { return fs::file_size(result) > 0; }))
            << ending(run.wait()) << ": " << run.errors();
        run.signal(signal);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << ending(status) << ": " << run.errors();
        EXPECT_EQ(test::filesBelow(folders.out), std::set<std::string> {"song.txt"});
        EXPECT_EQ(test::filesBelow(folders.lyrics), std::set<std::string> {"song.lrc"});
        EXPECT_EQ(test::filesBelow(folders.streams), std::set<std::string> {"stderr"});
    }
}

TEST(InterruptedWrite, theDesktopsWriterLeavesNoTemporaryFileAndTheOlderFilesWhole)
{
    struct Row
    {
        const char *name;
        const char *mode; // replacewriter's: writeFile, or a ReplacingFile piece by piece
        int signal;
        int files; // written at once, each on a thread of its own
    };
    const Row rows[] = {
        {"wholeTerminated", "whole", SIGTERM, 1},
        {"wholeInterrupted", "whole", SIGINT, 1},
        {"piecesTerminated", "pieces", SIGTERM, 1},
        {"piecesHungUp", "pieces", SIGHUP, 1},
        {"wholeOnFourThreadsInterrupted", "whole", SIGINT, 4},
        {"piecesOnFourThreadsTerminated", "pieces", SIGTERM, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Folders folders;
        std::vector<std::string> arguments {row.mode, std::to_string(1 << 20)};
        for (int k = 1; k <= row.files; ++k) {
            const fs::path path = folders.out / ("result" + std::to_string(k) + ".txt");
            ASSERT_TRUE(test::writeBytes(path, "older " + std::to_string(k)));
            arguments.push_back(path.string());
        }
        const std::set<std::string> names = namesIn(folders.out);
        const std::map<std::string, std::string> before = contentsOf(folders.out);
        signalMidWrite(folders, REPLACEWRITER, arguments, static_cast<std::size_t>(row.files),
                       row.signal);
        EXPECT_EQ(namesIn(folders.out), names);
        EXPECT_TRUE(contentsOf(folders.out) == before);
    }
}

// The same writers under notmpfile with nothing stalled and no signal: the named way puts every
// result in place whole and leaves nothing else.
TEST(InterruptedWrite, withoutASignalTheNamedWayPutsTheWholeResultsInPlace)
{
    const Folders folders;
    const std::vector<std::string> inputs = folders.lyricsWithOlderResults(2);
    std::map<std::string, std::string> expected;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        // What lrc2txt writes to standard output is the result file's bytes.
        const std::string name = "song" + std::to_string(k + 1) + ".txt";
        ShimmedProgram plain(LRC2TXT, {"--stdout", inputs[k]}, {}, folders.streams / name,
                             folders.streams / "stderr");
        ASSERT_EQ(plain.wait(), 0) << plain.errors();
        expected[name] = test::readBytes(folders.streams / name);
        ASSERT_GT(expected[name].size(), 1u << 16);
    }
    std::vector<std::string> arguments {"-o", folders.out.string(), "-j", "2"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    ShimmedProgram converter(LRC2TXT, arguments, {}, folders.streams / "stdout",
                             folders.streams / "stderr");
    ASSERT_EQ(converter.wait(), 0) << converter.errors();
    EXPECT_TRUE(contentsOf(folders.out) == expected);

    const std::string bytes = replacewriterBytes(100'000);
    for (const char *mode : {"whole", "pieces"}) {
        SCOPED_TRACE(mode);
        const fs::path path = folders.out / "result.txt";
        ShimmedProgram writer(REPLACEWRITER, {mode, std::to_string(bytes.size()), path.string()},
                              {}, folders.streams / "stdout", folders.streams / "stderr");
        ASSERT_EQ(writer.wait(), 0) << writer.errors();
        EXPECT_TRUE(test::readBytes(path) == bytes);
        fs::remove(path);
        EXPECT_TRUE(contentsOf(folders.out) == expected);
    }
}

} // namespace
