// lrc2txt and its module (road/extras.h): TagLib and OpenCC are loaded only when a music file or
// the Chinese conversion needs them, from beside the executable itself. These runs take a copy of
// the binary, with or without a copy of the module in its place relative to it.

#include "tests/support/files.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quillamy::test::ProgramRun;
using quillamy::test::TemporaryDirectory;

class Lrc2txtModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(installed / "bin");
        fs::copy_file(LRC2TXT, program());
        ASSERT_TRUE(quillamy::test::writeBytes(work / "a.lrc", "[ti:头发]\n[00:01.00]头发\n"));
        // A file whose first bytes are those of an MP3 with an ID3v2 tag.
        ASSERT_TRUE(quillamy::test::writeBytes(work / "song.mp3", std::string("ID3\x04\0\0", 6)));
    }

    fs::path program() const { return installed / "bin" / "lrc2txt"; }
    // Where the copied program looks for its module: where the built one finds its own.
    fs::path module() const
    {
        return installed / "bin" /
            fs::path(LRC2TXT_EXTRAS).lexically_relative(fs::path(LRC2TXT).parent_path());
    }
    void copyModule() const
    {
        fs::create_directories(module().parent_path());
        fs::copy_file(LRC2TXT_EXTRAS, module());
    }

    ProgramRun run(const fs::path &binary, const std::vector<std::string> &arguments)
    {
        return quillamy::test::runProgram(binary.string(), arguments, work.path(), streams.path(),
                                          {});
    }

    TemporaryDirectory installed;
    TemporaryDirectory streams;
    TemporaryDirectory work;
};

TEST_F(Lrc2txtModule, convertsALyricFileWithoutTheModule)
{
    const ProgramRun built = run(LRC2TXT, {"--stdout", "a.lrc"});
    const ProgramRun alone = run(program(), {"--stdout", "a.lrc"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.out, built.out);
    EXPECT_EQ(alone.err, built.err);
    EXPECT_NE(alone.out, "");
}

TEST_F(Lrc2txtModule, namesTheMissingModuleWhereAMusicFileOrTheChineseConversionNeedsIt)
{
    const std::string missing = "无法载入读取音乐文件的标签和简繁转换所需的模块“" +
        module().lexically_normal().string() + "”：";

    const ProgramRun chinese = run(program(), {"--chinese", "s2t", "-o", "out", "a.lrc"});
    EXPECT_EQ(chinese.status, 2);
    EXPECT_TRUE(chinese.err.starts_with("lrc2txt: " + missing)) << chinese.err;
    EXPECT_EQ(quillamy::test::filesBelow(work.path()),
              (std::set<std::string> {"a.lrc", "song.mp3"}));

    const ProgramRun music = run(program(), {"--stdout", "song.mp3", "a.lrc"});
    EXPECT_EQ(music.status, 2);
    EXPECT_TRUE(music.err.starts_with("lrc2txt: song.mp3: 无法读取：" + missing)) << music.err;
    // The lyric file beside it is converted all the same.
    EXPECT_EQ(music.out, run(LRC2TXT, {"--stdout", "a.lrc"}).out);
}

TEST_F(Lrc2txtModule, takesTheModuleBesideTheExecutableWhateverTheWorkingFolder)
{
    copyModule();
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string> {"--chinese", "s2t", "--stdout", "a.lrc"},
          std::vector<std::string> {"--stdout", "song.mp3"}}) {
        const ProgramRun built = run(LRC2TXT, arguments);
        const ProgramRun copied = run(program(), arguments);
        EXPECT_EQ(copied.status, built.status) << arguments.front();
        EXPECT_EQ(copied.out, built.out) << arguments.front();
        EXPECT_EQ(copied.err, built.err) << arguments.front();
    }
    EXPECT_NE(run(program(), {"--chinese", "s2t", "--encoding", "utf-8", "--stdout", "a.lrc"})
                  .out.find("頭髮"),
              std::string::npos);
}

TEST_F(Lrc2txtModule, refusesAFileInTheModulesPlaceThatIsNoModule)
{
    fs::create_directories(module().parent_path());
    ASSERT_TRUE(quillamy::test::writeBytes(module(), "not a module"));
    const ProgramRun chinese = run(program(), {"--chinese", "s2t", "--stdout", "a.lrc"});
    EXPECT_EQ(chinese.status, 2);
    EXPECT_TRUE(chinese.err.starts_with("lrc2txt: 无法载入读取音乐文件的标签和简繁转换所需的模块“"))
        << chinese.err;
    EXPECT_EQ(chinese.out, "");
}

} // namespace
