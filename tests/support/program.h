#pragma once

// A built program run as a user runs it: its arguments, a standard input of the test's choosing,
// a working directory, and what it left on standard output and error and as its exit status.

#include "tests/support/files.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace quillamy::test {

struct ProgramRun
{
    int status = -1; // the exit status, or -1 when a signal ended the program
    bool signalled = false; // a signal ended the program
    std::string out;
    std::string err;
};

// What a run takes besides its arguments.
struct RunSetting
{
    std::string_view input = {}; // put on standard input through a file
    // When not empty, standard input is read from here instead, such as a device.
    fs::path inputPath = {};
    // When not empty, standard output goes here instead, such as a device, and is not read back.
    fs::path outputPath = {};
    bool terminal = false; // standard error is a pseudo-terminal
    rlim_t memoryLimit = 0; // bytes of address space, when not zero
    std::vector<int> closedStreams =
        {}; // descriptors among 0, 1 and 2 that the program starts without
};

// Runs `program` with `arguments` in `directory`. The streams pass through files in `streams`, a
// directory of the test's own apart from `directory`.
inline ProgramRun runProgram(const std::string &program, const std::vector<std::string> &arguments,
                             const fs::path &directory, const fs::path &streams,
                             const RunSetting &setting)
{
    const fs::path in = setting.inputPath.empty() ? streams / "stdin" : setting.inputPath;
    const fs::path out = setting.outputPath.empty() ? streams / "stdout" : setting.outputPath;
    const fs::path err = streams / "stderr";
    ProgramRun run;
    if (setting.inputPath.empty() && !writeBytes(in, setting.input))
        return run;
    int master = -1;
    int slave = -1;
    if (setting.terminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (setting.terminal)
        posix_spawn_file_actions_adddup2(&actions, slave, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    for (const int stream : setting.closedStreams)
        posix_spawn_file_actions_addclose(&actions, stream);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    std::vector<std::string> words {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The limit is the child's: it is set around the spawn, which the child inherits it from.
    rlimit memory {};
    ::getrlimit(RLIMIT_AS, &memory);
    if (setting.memoryLimit != 0) {
        const rlimit limited {setting.memoryLimit, memory.rlim_max};
        ::setrlimit(RLIMIT_AS, &limited);
    }
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    if (setting.memoryLimit != 0)
        ::setrlimit(RLIMIT_AS, &memory);
    posix_spawn_file_actions_destroy(&actions);
    if (setting.terminal) {
        ::close(slave);
        char buffer[4096];
        for (ssize_t count; spawned == 0 && (count = ::read(master, buffer, sizeof buffer)) > 0;)
            run.err.append(buffer, static_cast<std::size_t>(count)); // EIO once the child is done
        ::close(master);
    }
    if (spawned != 0)
        return run;
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return run;
    run.signalled = !WIFEXITED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (setting.outputPath.empty())
        run.out = readBytes(out);
    if (!setting.terminal)
        run.err = readBytes(err);
    return run;
}

} // namespace quillamy::test
