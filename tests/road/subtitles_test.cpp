// Subtitles from the timeline: the exact bytes of SRT and WebVTT for small files, the cues'
// times under "[offset:]" and "[length:]", and the text result left as it was.

#include "conversion/workspace.h"
#include "output/resultfile.h"
#include "road/output.h"
#include "road/shaping.h"
#include "road/subtitles.h"
#include "tests/support/files.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

using namespace quillamy;

// One lyric file and the exact bytes expected of it in both formats. Both parameterized tests
// below run once for each row.
struct SubtitleRow
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters and digits, as GoogleTest asks.
    const char *name;
    // An offset is subtracted from the times: +250 moves 1000 ms to 750 ms, and 100 ms to 0 rather
    // than below it, while -1500 moves 1000 ms to 2500 ms.
    std::u16string lyrics;
    // Cues are numbered from 1, a comma stands before the milliseconds, and an empty line follows
    // each cue, the last one too. Lines end in CRLF. Without a cue the text is empty.
    std::string srt;
    // The header and its empty line are there even without a cue. Cues carry no number, a point
    // stands before the milliseconds, and "&", "<" and ">" in the lyrics become entities, which
    // SRT leaves as they are.
    std::string vtt;

    // The row's name stands for it in the test's name, the same from build to build.
    friend void PrintTo(const SubtitleRow &row, std::ostream *out) { *out << row.name; }
};

// Holds no state; it only ties the tests to their parameter type.
class RoadSubtitles : public testing::TestWithParam<SubtitleRow>
{ };

// Converts once and writes three results from the same workspace, so that writing subtitles must
// not change what the text result gives afterwards.
TEST_P(RoadSubtitles, writesTheCuesOfTheTimeline)
{
    const SubtitleRow &row = GetParam();
    conversion::Workspace workspace;
    road::convert(workspace, row.lyrics);
    const road::Writing srt {.format = road::Format::srt, .encoding = files::Encoding::utf8};
    const road::Writing vtt {.format = road::Format::vtt, .encoding = files::Encoding::utf8};
    EXPECT_EQ(road::bytes(workspace, srt), row.srt);
    EXPECT_EQ(road::bytes(workspace, vtt), row.vtt);
    // The text result of the same file stays what it was.
    EXPECT_EQ(road::bytes(workspace), output::resultFileBytes(workspace.txtall()));
}

// The cues as ffprobe lists the packets of a subtitle file: "start,duration" in seconds, a line
// each.
std::string packetLines(const std::vector<road::Cue> &cues)
{
    // Stays empty when there are no cues.
    std::string lines;
    for (const road::Cue &cue : cues) {
        // Ample for these cues: the latest one, at [75:01.234], gives "4501.234000,5.000000", and
        // snprintf cuts anything longer instead of writing past the end.
        char line[64];
        // Times are in milliseconds, and the cast comes before the division to keep the fraction.
        // A cue from 1000 to 2500 becomes "1.000000,1.500000".
        std::snprintf(line, sizeof line, "%.6f,%.6f\n", static_cast<double>(cue.start) / 1000,
                      static_cast<double>(cue.end - cue.start) / 1000);
        lines += line;
    }
    return lines;
}

// Writes the cues to a file in each format, lets ffprobe parse it and compares the packets it
// lists with the cues taken straight from the workspace. This catches files that match the
// expected bytes but that another program would read differently.
TEST_P(RoadSubtitles, isReadBackByARealReaderOfTheFormat)
{
    const SubtitleRow &row = GetParam();
    const std::filesystem::path ffprobe = "/usr/bin/ffprobe";
    if (!std::filesystem::exists(ffprobe))
        GTEST_SKIP() << "ffprobe (Debian's ffmpeg) is not installed";
    conversion::Workspace workspace;
    road::convert(workspace, row.lyrics);
    const std::vector<road::Cue> cues = road::cues(workspace);
    // The row noTimedLineGivesNoCue ends here: its SRT file would be empty and its WebVTT file a
    // bare header.
    if (cues.empty())
        GTEST_SKIP() << "a file without cues is no subtitle file for ffprobe";
    const test::TemporaryDirectory directory;
    // Both formats keep whole milliseconds, so one expected text serves for both.
    for (const road::Format format : {road::Format::srt, road::Format::vtt}) {
        // The extension brings its own dot, which gives "cues.srt" and "cues.vtt".
        const std::string name = "cues" + std::string(road::extension(format));
        // Without the file ffprobe's complaint would only hide the real failure, so the test stops
        // here.
        ASSERT_TRUE(road::writeFile(directory / name, workspace,
                                    {.format = format, .encoding = files::Encoding::utf8}));
        // Does nothing in the second round, when the directory is already there.
        std::filesystem::create_directories(directory / "streams");
        // "-v error" keeps ffprobe's banner out of its error stream, and "p=0" drops the section
        // name from each line, leaving just the two numbers that packetLines() writes.
        const test::ProgramRun run =
            test::runProgram(ffprobe.string(),
                             {"-v", "error", "-show_entries", "packet=pts_time,duration_time",
                              "-of", "csv=p=0", name},
                             directory.path(), directory / "streams", {});
        // The error text is added to the message, since the status alone does not tell what
        // ffprobe disliked.
        EXPECT_EQ(run.status, 0) << name << run.err;
        EXPECT_EQ(run.out, packetLines(cues)) << name;
    }
}

// A cue ends where the next time begins, and an empty line's time counts too: [00:04.00] ends the
// cue of 1 s and gives none itself. The last cue ends at "[length:]" when that lies later, as
// 3:20.5 does after 3:10, and otherwise lasts 5 s, so 7 s runs to 12 s when the length is 5 s. In
// the row with problems, the bad tag and the line with text before its tag give no time, so the
// first cue runs from 1 s to 3 s.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoadSubtitles,
    testing::Values(
        SubtitleRow {"lastLineLastsTheDefault", u"[00:01.00]一\n",
                     "1\r\n00:00:01,000 --> 00:00:06,000\r\n一\r\n\r\n",
                     "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:06.000\r\n一\r\n\r\n"},
        SubtitleRow {"sameTimeLinesAreOneCue",
                     u"[00:01.00]原文\n[00:01.00]translation\n[00:02.50]二\n",
                     "1\r\n00:00:01,000 --> 00:00:02,500\r\n原文\r\ntranslation\r\n\r\n"
                     "2\r\n00:00:02,500 --> 00:00:07,500\r\n二\r\n\r\n",
                     "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.500\r\n原文\r\ntranslation\r\n\r\n"
                     "00:00:02.500 --> 00:00:07.500\r\n二\r\n\r\n"},
        SubtitleRow {"repeatedTagsGiveACueEach", u"[00:03.00][00:01.00]副歌\n[00:02.00]二\n",
                     "1\r\n00:00:01,000 --> 00:00:02,000\r\n副歌\r\n\r\n"
                     "2\r\n00:00:02,000 --> 00:00:03,000\r\n二\r\n\r\n"
                     "3\r\n00:00:03,000 --> 00:00:08,000\r\n副歌\r\n\r\n",
                     "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.000\r\n副歌\r\n\r\n"
                     "00:00:02.000 --> 00:00:03.000\r\n二\r\n\r\n"
                     "00:00:03.000 --> 00:00:08.000\r\n副歌\r\n\r\n"},
        SubtitleRow {"anEmptyLyricLineEndsTheCueBefore",
                     u"[00:01.00]一\n[00:04.00]\n[00:09.00]二\n[00:12.00]　\n",
                     "1\r\n00:00:01,000 --> 00:00:04,000\r\n一\r\n\r\n"
                     "2\r\n00:00:09,000 --> 00:00:12,000\r\n二\r\n\r\n",
                     "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:04.000\r\n一\r\n\r\n"
                     "00:00:09.000 --> 00:00:12.000\r\n二\r\n\r\n"},
        SubtitleRow {"aPositiveOffsetShowsTheLyricsEarlier",
                     u"[offset:+250]\n[00:00.10]零\n[00:01.00]一\n",
                     "1\r\n00:00:00,000 --> 00:00:00,750\r\n零\r\n\r\n"
                     "2\r\n00:00:00,750 --> 00:00:05,750\r\n一\r\n\r\n",
                     "WEBVTT\r\n\r\n00:00:00.000 --> 00:00:00.750\r\n零\r\n\r\n"
                     "00:00:00.750 --> 00:00:05.750\r\n一\r\n\r\n"},
        SubtitleRow {"aNegativeOffsetShowsThemLater", u"[offset: -1500 ]\n[00:01.00]一\n",
                     "1\r\n00:00:02,500 --> 00:00:07,500\r\n一\r\n\r\n",
                     "WEBVTT\r\n\r\n00:00:02.500 --> 00:00:07.500\r\n一\r\n\r\n"},
        SubtitleRow {"theLastCueEndsAtTheLength", u"[length: 03:20.5]\n[03:10.00]尾\n",
                     "1\r\n00:03:10,000 --> 00:03:20,500\r\n尾\r\n\r\n",
                     "WEBVTT\r\n\r\n00:03:10.000 --> 00:03:20.500\r\n尾\r\n\r\n"},
        SubtitleRow {"aLengthBeforeTheLastLineIsPassedOver", u"[length:00:05]\n[00:07.00]尾\n",
                     "1\r\n00:00:07,000 --> 00:00:12,000\r\n尾\r\n\r\n",
                     "WEBVTT\r\n\r\n00:00:07.000 --> 00:00:12.000\r\n尾\r\n\r\n"},
        SubtitleRow {"thousandthsAndHoursAreKept", u"[75:01.234]长\n",
                     "1\r\n01:15:01,234 --> 01:15:06,234\r\n长\r\n\r\n",
                     "WEBVTT\r\n\r\n01:15:01.234 --> 01:15:06.234\r\n长\r\n\r\n"},
        SubtitleRow {
            "webVttEscapesItsMarkup", u"[00:01.00]a & <b> -->\n",
            "1\r\n00:00:01,000 --> 00:00:06,000\r\na & <b> -->\r\n\r\n",
            "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:06.000\r\na &amp; &lt;b&gt; --&gt;\r\n\r\n"},
        SubtitleRow {"aFileWithProblemsKeepsItsValidTags",
                     u"[ti:歌]\n[00:01.00][00:6x.00]一二\n坏[00:02.00]行\n[00:03.00]三\n",
                     "1\r\n00:00:01,000 --> 00:00:03,000\r\n一二\r\n\r\n"
                     "2\r\n00:00:03,000 --> 00:00:08,000\r\n三\r\n\r\n",
                     "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:03.000\r\n一二\r\n\r\n"
                     "00:00:03.000 --> 00:00:08.000\r\n三\r\n\r\n"},
        SubtitleRow {"noTimedLineGivesNoCue", u"[ti:歌]\n", "", "WEBVTT\r\n\r\n"}),
    [](const testing::TestParamInfo<SubtitleRow> &row) { return std::string(row.param.name); });

// Both writings ask for GB18030, but only SRT follows it. The one character "一" shows which
// encoding was used: D2 BB in GB18030, E4 B8 80 in UTF-8.
TEST(RoadSubtitlesEncoding, writesSrtInTheChosenEncodingAndWebVttInUtf8)
{
    conversion::Workspace workspace;
    road::convert(workspace, u"[00:01.00]一\n");
    const road::Writing srt {.format = road::Format::srt, .encoding = files::Encoding::gb18030};
    const road::Writing vtt {.format = road::Format::vtt, .encoding = files::Encoding::gb18030};
    EXPECT_EQ(road::bytes(workspace, srt),
              "1\r\n00:00:01,000 --> 00:00:06,000\r\n\xD2\xBB\r\n\r\n");
    EXPECT_EQ(road::bytes(workspace, vtt),
              "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:06.000\r\n\xE4\xB8\x80\r\n\r\n");
}

TEST(RoadSubtitlesEncoding, namesTheExtensionOfEveryFormat)
{
    EXPECT_EQ(road::extension(road::Format::txt), ".txt");
    EXPECT_EQ(road::extension(road::Format::srt), ".srt");
    EXPECT_EQ(road::extension(road::Format::vtt), ".vtt");
    // The source's folder is dropped and its name is cut at the first dot, not the last, so
    // "晴天.x.lrc" gives "晴天" and then the new extension.
    EXPECT_EQ(output::resultPath("out", "a/晴天.x.lrc", ".srt"),
              std::filesystem::path("out/晴天.srt"));
}

} // namespace

namespace {

// Runs one bilingual text through each translation mode and checks the first cue, whose times must
// be the same whichever lines are left.
TEST(RoadSubtitlesShaping, takesTheLinesThatTheTranslationModeLeaves)
{
    using namespace quillamy;
    // Two lines share each time, the original first and its translation second.
    const std::u16string lyrics =
        u"[00:01.00]Hello\n[00:01.00]你好\n[00:03.00]Bye\n[00:03.00]再见\n";
    const road::Writing srt {.format = road::Format::srt, .encoding = files::Encoding::utf8};
    const struct
    {
        conversion::Translations mode;
        // The text lines of the first cue, each with its CRLF but without the empty line that ends
        // the cue.
        std::string first;
    } rows[] = {
        {conversion::Translations::original, "Hello\r\n"},
        {conversion::Translations::translation, "你好\r\n"},
        {conversion::Translations::both, "Hello\r\n你好\r\n"},
    };
    for (const auto &row : rows) {
        // A new workspace for each mode, so that nothing of the mode before can reach the result.
        conversion::Workspace workspace;
        road::convert(workspace, lyrics, {.translations = row.mode});
        const std::string bytes = road::bytes(workspace, srt);
        // Compares only the beginning, up to the number of the second cue. The empty line and the
        // "2" right after the text prove that the first cue holds no further line, such as a
        // translation that should have been left out.
        EXPECT_TRUE(
            bytes.starts_with("1\r\n00:00:01,000 --> 00:00:03,000\r\n" + row.first + "\r\n2\r\n"))
            << bytes;
    }
}

} // namespace
