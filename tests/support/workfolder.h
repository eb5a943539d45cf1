#pragma once

// A test of lrc2txt through the real binary, run in a folder of its own: "work" below a temporary
// root, which also holds the run's standard streams. The test's target defines LRC2TXT.

#include "tests/support/files.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::test {

class Lrc2txtInWorkFolder : public ::testing::Test
{
protected:
    TemporaryDirectory root;
    std::filesystem::path work = root / "work";

    void SetUp() override { std::filesystem::create_directories(work); }

    ProgramRun run(const std::vector<std::string> &arguments)
    {
        return runProgram(LRC2TXT, arguments, work, root.path(), {});
    }
    void put(const std::string &name, std::string_view bytes)
    {
        ASSERT_TRUE(writeBytes(work / name, bytes)) << name;
    }
};

} // namespace quillamy::test
