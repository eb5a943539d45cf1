// lrc2txt --translation and --drop-credits through the real binary: bilingual lyric files as the
// services write them, in UTF-8 with and without a byte-order mark and in UTF-16LE.

#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tests/support/workfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy::test;

// Runs the program on small lyric files built in memory and compares its exit status, error output
// and exact bytes with expected ones. Two helpers make the input: one ends each line with CR LF,
// the other turns UTF-8 into UTF-16LE. A table pairs each bilingual convention with its result in
// each translation mode, and three tests walk or index that table. The tests of credits and of a
// separate translation file write their own input instead.
std::string crlf(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// UTF-8 to UTF-16LE behind its byte-order mark, for the fixtures' own characters (none beyond
// the Basic Multilingual Plane).
std::string utf16le(std::string_view utf8)
{
    // The mark is stored in the byte order of the units that follow, low byte first.
    std::string bytes = "\xFF\xFE";
    for (std::size_t k = 0; k < utf8.size();) {
        // Where char is signed, a byte above 0x7F would be negative and miss both comparisons
        // below, so it is made unsigned first.
        const auto byte = static_cast<unsigned char>(utf8[k]);
        unsigned unit = byte;
        std::size_t length = 1;
        // The lead byte gives the length of the sequence and its top bits. The larger bound is
        // tested first, as a three-byte lead also passes the test for two.
        if (byte >= 0xE0) {
            unit = byte & 0x0FU;
            length = 3;
        } else if (byte >= 0xC0) {
            unit = byte & 0x1FU;
            length = 2;
        }
        // Each following byte adds six bits. For 昨, E6 98 A8, the unit goes from 6 to 0x198 to
        // 0x6628, written as 28 66.
        for (std::size_t j = 1; j < length; ++j)
            unit = (unit << 6) | (static_cast<unsigned char>(utf8[k + j]) & 0x3FU);
        bytes.push_back(static_cast<char>(unit & 0xFFU));
        bytes.push_back(static_cast<char>(unit >> 8));
        k += length;
    }
    return bytes;
}

// Adds nothing to its base, and serves to group these tests in a suite of their own name.
class Lrc2txtTranslation : public Lrc2txtInWorkFolder
{ };

// One input and its three expected results. The rows below fill it by position, so the order of
// the fields matters.
struct Fixture
{
    const char *name;
    std::string bytes;
    // The UTF-8 result in each mode, without the last CR LF that every result file has.
    std::string original;
    std::string translation;
    std::string both;
};

// Builds the table anew on each call. The test of the result file takes its row by index 1, so a
// row put before the tagged one changes what that test covers.
std::vector<Fixture> fixtures()
{
    const std::string merged =
        crlf({"[ti:夜に駆ける]", "[00:15.01]沈むように溶けてゆくように", "[00:15.01]像是沉没一般",
              "[00:18.50]二人だけの空", "[00:18.50]只属于两人的天空"});
    // The [tr:] lines translate the line at the same time, while the [tt] line belongs to none of
    // the three results.
    const std::string lrcx = crlf({"[00:15.019]君の名前を", "[00:15.019][tr:zh-Hans]你的名字",
                                   "[00:15.019][tt]<0,0><614,5>", "[00:20.500]Second line",
                                   "[00:20.500][tr:en]Second line in English"});
    std::string untimed = "[00:18.50]Yesterday\n昨天\n[00:22.00]all my troubles\n我所有的烦恼\n";
    // Sharing a time is not enough to be a translation: the two Chinese lines at 00:10 stay in
    // every mode, and only We counts as the translation of 我们.
    const std::string duet =
        crlf({"[00:10.00]我在这里", "[00:10.00]你在那里", "[00:12.00]我们", "[00:12.00]We"});
    return {
        {"mergedUtf8WithByteOrderMark", "\xEF\xBB\xBF" + merged,
         "     歌曲：夜に駆ける\r\n沈むように溶けてゆくように\r\n二人だけの空\r\n",
         "     歌曲：夜に駆ける\r\n像是沉没一般\r\n只属于两人的天空\r\n",
         "     歌曲：夜に駆ける\r\n沈むように溶けてゆくように\r\n像是沉没一般\r\n二人だけの空\r\n"
         "只属于两人的天空\r\n"},
        {"translationTagsInUtf8", lrcx, "君の名前を\r\nSecond line\r\n",
         "你的名字\r\nSecond line in English\r\n",
         "君の名前を\r\n你的名字\r\nSecond line\r\nSecond line in English\r\n"},
        {"untimedNextLineInUtf16", utf16le(untimed), "Yesterday\r\nall my troubles\r\n",
         "昨天\r\n我所有的烦恼\r\n", "Yesterday\r\n昨天\r\nall my troubles\r\n我所有的烦恼\r\n"},
        {"sameTimeDuetInUtf8", duet, "我在这里\r\n你在那里\r\n我们\r\n",
         "我在这里\r\n你在那里\r\nWe\r\n", "我在这里\r\n你在那里\r\n我们\r\nWe\r\n"},
    };
}

TEST_F(Lrc2txtTranslation, keepWritesTheBytesOfTodayInBothEncodings)
{
    for (const Fixture &row : fixtures()) {
        put("song.lrc", row.bytes);
        for (const std::string encoding : {"gb18030", "utf-8"}) {
            const ProgramRun plain = run({"--stdout", "--encoding", encoding, "song.lrc"});
            const ProgramRun kept =
                run({"--stdout", "--encoding", encoding, "--translation", "keep", "song.lrc"});
            // The run without the option is the measure, not a status of 0, because the row with
            // [tr:] tags has problems to report when no mode reads them.
            EXPECT_EQ(kept.out, plain.out) << row.name;
            EXPECT_EQ(kept.err, plain.err) << row.name;
            EXPECT_EQ(kept.status, plain.status) << row.name;
        }
    }
}

TEST_F(Lrc2txtTranslation, eachModeWritesItsLinesForEachConvention)
{
    for (const Fixture &row : fixtures()) {
        put("song.lrc", row.bytes);
        const std::vector<std::pair<std::string, std::string>> modes {
            {"original", row.original}, {"translation", row.translation}, {"both", row.both}};
        for (const auto &[mode, expected] : modes) {
            const ProgramRun shaped =
                run({"--stdout", "--encoding=utf-8", "--translation=" + mode, "song.lrc"});
            EXPECT_EQ(shaped.status, 0) << row.name << " " << mode << shaped.err;
            EXPECT_EQ(shaped.out, expected + "\r\n") << row.name << " " << mode;
            EXPECT_EQ(shaped.out.find("[tr:"), std::string::npos) << row.name << " " << mode;
            EXPECT_EQ(shaped.out.find("[tt]"), std::string::npos) << row.name << " " << mode;
        }
    }
}

TEST_F(Lrc2txtTranslation, theResultFileIsShapedAsStandardOutputIs)
{
    put("song.lrc", fixtures()[1].bytes);
    const ProgramRun written = run({"--encoding", "utf-8", "--translation", "both", "song.lrc"});
    // Stops here on failure, since the next line reads the file this run should have written.
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(readBytes(work / "song.txt"), fixtures()[1].both + "\r\n");
    // Without the option the short mark is a malformed tag, as it always was.
    const ProgramRun kept = run({"song.lrc"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("[tr:en]格式有误"), std::string::npos) << kept.err;
}

// The credits come in three spellings: a spaced colon, a fullwidth colon and an English phrase.
// The title line before them has no such label and stays.
TEST_F(Lrc2txtTranslation, dropCreditsLeavesOutTheCreditLinesAtTheStart)
{
    put("song.lrc",
        crlf({"[00:00.00]晴天 - 周杰伦", "[00:00.50]作词 : 方文山", "[00:01.00]作曲：周杰伦",
              "[00:01.00]Composed by: Jay Chou", "[00:20.00]故事的小黄花",
              "[00:20.00]The little yellow flower"}));
    const ProgramRun kept = run({"--stdout", "--encoding", "utf-8", "song.lrc"});
    EXPECT_EQ(kept.out,
              "晴天 - 周杰伦\r\n作词 : 方文山\r\n作曲：周杰伦\r\nComposed by: Jay "
              "Chou\r\n故事的小黄花\r\n"
              "The little yellow flower\r\n\r\n");
    const ProgramRun dropped =
        run({"--stdout", "--encoding", "utf-8", "--drop-credits", "song.lrc"});
    EXPECT_EQ(dropped.status, 0) << dropped.err;
    EXPECT_EQ(dropped.out, "晴天 - 周杰伦\r\n故事的小黄花\r\nThe little yellow flower\r\n\r\n");
    // With both options the credits go and so does the English line at 00:20, leaving the title
    // and one lyric line.
    const ProgramRun both = run({"--stdout", "--encoding", "utf-8", "--drop-credits",
                                 "--translation", "original", "song.lrc"});
    EXPECT_EQ(both.out, "晴天 - 周杰伦\r\n故事的小黄花\r\n\r\n");
}

TEST_F(Lrc2txtTranslation, aTranslationFileJoinsItsTimedLinesAsTranslations)
{
    put("song.lrc",
        crlf({"[ti:Yesterday]", "[00:18.50]Yesterday", "[00:22.00][01:10.00]all my troubles",
              "[00:25.00]Now it looks"}));
    // Times in another precision, a header, a malformed tag and an untimed line of its own.
    put("song.zh.lrc",
        "\xEF\xBB\xBF[ti:昨天]\n[00:18.500]昨天\n[00:22.00][01:10.00]我所有的 [烦恼]\n"
        "[0x:00]坏\n没有时间\n");
    // No --translation is given, yet both languages are written. The line with two times gets its
    // translation at each of them, and the one at 00:25, without a partner, stands alone.
    const ProgramRun both =
        run({"--stdout", "--encoding", "utf-8", "--translation-file", "song.zh.lrc", "song.lrc"});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out,
              "     歌曲：Yesterday\r\nYesterday\r\n昨天\r\nall my troubles\r\n"
              "我所有的 [烦恼]\r\nNow it looks\r\nall my troubles\r\n我所有的 [烦恼]\r\n\r\n");
    const ProgramRun translated =
        run({"--stdout", "--encoding", "utf-8", "--translation", "translation",
             "--translation-file", "song.zh.lrc", "song.lrc"});
    // A line without a translation keeps its original text here, and the title is still that of
    // the lyric file.
    EXPECT_EQ(translated.out,
              "     歌曲：Yesterday\r\n昨天\r\n我所有的 [烦恼]\r\nNow it looks\r\n"
              "我所有的 [烦恼]\r\n\r\n");
    // The lyric file's problems are its own: the translation file's are not told.
    EXPECT_EQ(translated.err, "");

    const ProgramRun missing = run({"--translation-file", "gone.lrc", "song.lrc"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("gone.lrc: 无法读取译文文件"), std::string::npos) << missing.err;
    // The earlier runs of this test write to standard output, so a song.txt could only come from
    // the refused run.
    EXPECT_FALSE(fs::exists(work / "song.txt"));
}

} // namespace
