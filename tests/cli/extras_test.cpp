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
    fs::path module() const { return moduleFrom(installed / "bin"); }
    // Where a program in `folder` looks for its module.
    static fs::path moduleFrom(const fs::path &folder)
    {
        return folder /
            fs::path(LRC2TXT_EXTRAS).lexically_relative(fs::path(LRC2TXT).parent_path());
    }
    static void place(const fs::path &from, const fs::path &to)
    {
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to);
    }
    void copyModule() const { place(LRC2TXT_EXTRAS, module()); }

    ProgramRun run(const fs::path &binary, const std::vector<std::string> &arguments,
                   const fs::path &folder = {})
    {
        return quillamy::test::runProgram(
            binary.string(), arguments, folder.empty() ? work.path() : folder, streams.path(), {});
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

TEST_F(Lrc2txtModule, namesTheMissingModuleWhereTheCheckLeavesOutTheMixedScriptRule)
{
    ASSERT_TRUE(quillamy::test::writeBytes(work / "mixed.lrc", "[00:01.00]头发與頭髮\n"));
    const ProgramRun built = run(LRC2TXT, {"--check", "mixed.lrc"});
    const ProgramRun alone = run(program(), {"--check", "mixed.lrc"});
    EXPECT_NE(built.out.find("mixed-script"), std::string::npos) << built.out;
    EXPECT_EQ(alone.out.find("mixed-script"), std::string::npos) << alone.out;
    EXPECT_TRUE(alone.err.starts_with("lrc2txt: 无法载入读取音乐文件的标签和简繁转换所需的模块“" +
                                      module().lexically_normal().string() + "”："))
        << alone.err;
    EXPECT_NE(alone.err.find("；不检查简繁混用\n"), std::string::npos) << alone.err;
}

// The dynamic loader names every library it loads (LD_DEBUG=files).
TEST_F(Lrc2txtModule, loadsTheModuleOnlyWhereAFileOrAnOptionNeedsIt)
{
    const auto loaded = [&](const std::vector<std::string> &arguments) {
        std::vector<std::string> words {"-c", "LD_DEBUG=files exec \"$@\"", "sh", LRC2TXT};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const ProgramRun traced = run("/bin/sh", words);
        EXPECT_NE(traced.err.find("libc.so"), std::string::npos) << traced.err;
        return traced.err.find("lrc2txt-extras.so") != std::string::npos &&
            traced.err.find("libtag.so") != std::string::npos;
    };
    EXPECT_FALSE(loaded({"--stdout", "a.lrc"}));
    EXPECT_FALSE(loaded({"--to", "srt", "-o", "out", "a.lrc"}));
    EXPECT_TRUE(loaded({"--chinese", "s2t", "--stdout", "a.lrc"}));
    EXPECT_TRUE(loaded({"--stdout", "song.mp3"}));
}

// The executable's own place decides, not the folder of a link to it, nor the working folder,
// which here both hold a module of another build where the program would look for its own.
TEST_F(Lrc2txtModule, takesTheModuleBesideTheExecutableNotBesideALinkOrTheWorkingFolder)
{
    copyModule();
    TemporaryDirectory elsewhere;
    const fs::path folder = elsewhere / "bin";
    fs::create_directories(folder);
    fs::create_symlink(program(), folder / "lrc2txt");
    place(FOREIGN_EXTRAS, moduleFrom(folder));
    fs::copy_file(work / "a.lrc", folder / "a.lrc");
    fs::copy_file(work / "song.mp3", folder / "song.mp3");
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string> {"--chinese", "s2t", "--encoding", "utf-8", "--stdout", "a.lrc"},
          std::vector<std::string> {"--stdout", "song.mp3"}}) {
        const ProgramRun built = run(LRC2TXT, arguments);
        const ProgramRun linked = run(folder / "lrc2txt", arguments, folder);
        EXPECT_EQ(linked.status, built.status) << arguments.front();
        EXPECT_EQ(linked.out, built.out) << arguments.front();
        EXPECT_EQ(linked.err, built.err) << arguments.front();
    }
    EXPECT_NE(run(program(), {"--chinese", "s2t", "--encoding", "utf-8", "--stdout", "a.lrc"})
                  .out.find("頭髮"),
              std::string::npos);
}

TEST_F(Lrc2txtModule, refusesAModuleOfAnotherBuild)
{
    place(FOREIGN_EXTRAS, module());
    const ProgramRun chinese = run(program(), {"--chinese", "s2t", "--stdout", "a.lrc"});
    EXPECT_EQ(chinese.status, 2);
    EXPECT_EQ(chinese.err,
              "lrc2txt: 无法载入读取音乐文件的标签和简繁转换所需的模块“" +
                  module().lexically_normal().string() + "”：它不属于这一版的程序\n");
    EXPECT_EQ(chinese.out, "");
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
