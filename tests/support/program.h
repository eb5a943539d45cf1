#pragma once

// A built program run as a user runs it: its arguments, a standard input of the test's choosing,
// a working directory, and what it left on standard output and error and as its exit status.

#include "tests/support/files.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace quillamy::test {

struct ProgramRun
{
    int status = -1; // the exit status, or -1 when a signal ended the program
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` in `directory`, with `input` on its standard input. The streams
// pass through files in `streams`, a directory of the test's own apart from `directory`.
inline ProgramRun runProgram(const std::string &program, const std::vector<std::string> &arguments,
                             const fs::path &directory, const fs::path &streams,
                             std::string_view input = {})
{
    const fs::path in = streams / "stdin";
    const fs::path out = streams / "stdout";
    const fs::path err = streams / "stderr";
    ProgramRun run;
    if (!writeBytes(in, input))
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    std::vector<std::string> words {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readBytes(out);
    run.err = readBytes(err);
    return run;
}

} // namespace quillamy::test
