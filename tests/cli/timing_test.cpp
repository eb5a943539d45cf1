// lrc2txt --shift and --apply-offset through the real binary: the times of the results, the
// warning of a clamp, and the text result that a shift leaves as it was.

#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tests/support/workfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy::test;

class Lrc2txtTiming : public Lrc2txtInWorkFolder
{ };

constexpr std::string_view early = "[offset:300]\n[00:00.20]一\n[00:00.40]二\n[00:05.00]三\n";

TEST_F(Lrc2txtTiming, aShiftThatClampsSaysSoOnceForEachFile)
{
    put("a.lrc", early);
    put("b.lrc", early);
    const ProgramRun shifted =
        run({"--shift", "-500", "--to", "srt", "--encoding=utf-8", "a.lrc", "b.lrc"});
    EXPECT_EQ(shifted.status, 0) << shifted.err;
    const std::string warning = ": 警告：时间平移 -500 毫秒后有 2 个时间早于 00:00，已记为 00:00\n";
    EXPECT_EQ(shifted.err,
              "lrc2txt: a.lrc" + warning + "lrc2txt: b.lrc" + warning +
                  "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个\n");
    // The two clamped lines are one cue at zero, the offset of 300 ms taking the rest earlier.
    EXPECT_EQ(readBytes(work / "a.srt"),
              "1\r\n00:00:00,000 --> 00:00:04,200\r\n一\r\n二\r\n\r\n"
              "2\r\n00:00:04,200 --> 00:00:09,200\r\n三\r\n\r\n");

    // A shift that clamps nothing says nothing.
    const ProgramRun later = run({"--shift=+100", "--to", "lrc", "--stdout", "a.lrc"});
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(later.err, "");
    EXPECT_EQ(later.out,
              "[offset:300]\r\n[00:00.30]\xD2\xBB\r\n[00:00.50]\xB6\xFE\r\n"
              "[00:05.10]\xC8\xFD\r\n");
}

TEST_F(Lrc2txtTiming, theTextResultIsTheSameWithAShift)
{
    put("song.lrc", "[ti:歌]\n[00:00.40]二\n[00:00.20]一\n[00:01.00]三\n");
    ASSERT_EQ(run({"song.lrc"}).status, 0);
    const std::string plain = readBytes(work / "song.txt");
    for (const std::string shift : {"-300", "-1000", "250"}) {
        ASSERT_TRUE(fs::remove(work / "song.txt"));
        const ProgramRun shifted = run({"--shift", shift, "song.lrc"});
        EXPECT_EQ(shifted.status, 0) << shifted.err;
        EXPECT_EQ(readBytes(work / "song.txt"), plain) << shift;
    }
}

TEST_F(Lrc2txtTiming, applyOffsetWritesACleanLrcWithoutTheOffset)
{
    put("song.lrc", "[ar:人]\n[offset:-250]\n[00:01.00]一\n");
    const ProgramRun folded = run({"--to", "lrc", "--apply-offset", "-o", "out", "song.lrc"});
    EXPECT_EQ(folded.status, 0) << folded.err;
    EXPECT_EQ(readBytes(work / "out" / "song.lrc"), "[ar:\xC8\xCB]\r\n[00:01.25]\xD2\xBB\r\n");

    // With another format the option is a wrong command line, which writes nothing.
    const ProgramRun refused = run({"--to", "json", "--apply-offset", "song.lrc"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("选项“--apply-offset”只用于“--to lrc”"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(work / "song.json"));
}

} // namespace
