// The shift of the timeline and "[offset:]" folded into a clean LRC: the exact bytes of every
// timed format for small files, the clamp at zero, and what stays as it was.

#include "conversion/workspace.h"
#include "road/output.h"
#include "road/shaping.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace quillamy;

// Shifts lyrics by a number of milliseconds and compares every timed format with its exact bytes,
// then does the same for a clean LRC that has "[offset:]" folded into its tags. The four ways of
// writing are constants shared by the tests, and a test that needs another option changes a copy.
// Both parameterised tests read the LRC back into a fresh workspace and compare its subtitles with
// the first ones, so the times have to survive the trip through the file.
const road::Writing srt {.format = road::Format::srt, .encoding = files::Encoding::utf8};
const road::Writing vtt {.format = road::Format::vtt, .encoding = files::Encoding::utf8};
const road::Writing lrc {.format = road::Format::lrc, .encoding = files::Encoding::utf8};
const road::Writing json {.format = road::Format::json};

// The "time" of every line of a JSON result.
std::vector<std::int64_t> jsonTimes(const std::string &document)
{
    std::vector<std::int64_t> times;
    const nlohmann::json parsed = nlohmann::json::parse(document);
    // A missing "lines" or "time" makes at() throw, so a malformed result fails the test and does
    // not pass for one without lines.
    for (const nlohmann::json &line : parsed.at("lines"))
        times.push_back(line.at("time").get<std::int64_t>());
    return times;
}

// One lyric with its shift, and what each timed format has to make of it. The formats treat the
// offset differently: the LRC keeps it as a tag and JSON lists it apart from the times, while the
// subtitles have it worked into theirs.
struct ShiftRow
{
    const char *name;
    std::u16string lyrics;
    // A positive shift makes the lines later and a negative one earlier.
    std::int64_t shift; // milliseconds
    // How many times the shift would have taken below zero. A time that lands exactly on zero is
    // not counted: 1234 ms shifted by -1234 gives 0 here.
    std::size_t clamped;
    // A tag keeps the number of decimals it was written with unless the new time needs more: 1.00
    // moved by 250 ms is 1.25, but 2.5 becomes 2.75 and 2 moved by 500 ms becomes 2.5.
    std::string lrc;
    // A cue lasts until the next time in the lyric, and the last one for five seconds, as in 2.750
    // to 7.750. Lines of one time share a cue, and an empty line gets none but still ends the cue
    // before it.
    std::string srt;
    std::string vtt;
    // These are the shifted times before any offset, so the row with "[offset:-500]" has 0 here
    // while its subtitles start at 500 ms.
    std::vector<std::int64_t> times; // of the JSON lines

    // The row's name stands for it in the test's name, the same from build to build.
    friend void PrintTo(const ShiftRow &row, std::ostream *out) { *out << row.name; }
};

class RoadShift : public testing::TestWithParam<ShiftRow>
{ };

TEST_P(RoadShift, movesEveryTimeOfEveryTimedFormat)
{
    const ShiftRow &row = GetParam();
    conversion::Workspace workspace;
    const road::ShapingNotes notes = road::convert(workspace, row.lyrics, {.shift = row.shift});
    EXPECT_EQ(notes.clampedTimes, row.clamped);
    EXPECT_EQ(road::bytes(workspace, lrc), row.lrc);
    EXPECT_EQ(road::bytes(workspace, srt), row.srt);
    EXPECT_EQ(road::bytes(workspace, vtt), row.vtt);
    EXPECT_EQ(jsonTimes(road::bytes(workspace, json)), row.times);

    // The text result holds no times, and the shift keeps the order of its lines.
    conversion::Workspace unshifted;
    // The same lyric without the shift serves as the reference for the text result, here and after
    // the LRC is read back.
    road::convert(unshifted, row.lyrics);
    EXPECT_EQ(road::bytes(workspace), road::bytes(unshifted));

    // The clean LRC holds the shift in its tags: converted again without one, it gives the same
    // subtitles and the same text.
    conversion::Workspace again;
    // The expected LRC is read back, not the bytes just written, so this part still tests a
    // correct file when the comparison above has failed.
    road::convert(again, files::decodeText(row.lrc, files::Encoding::utf8));
    // An offset tag is still in the LRC and is applied on this reading, so the subtitles match
    // only if the shifted tags do not already contain it.
    EXPECT_EQ(road::bytes(again, srt), row.srt);
    EXPECT_EQ(road::bytes(again), road::bytes(unshifted));
    EXPECT_EQ(again.problems().wrongcount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoadShift,
    testing::Values(ShiftRow {"laterMovesEveryTimeInItsOwnPrecisionOrAFiner",
                              u"[00:01.00]一\n[00:02.5]二\n",
                              250,
                              0,
                              "[00:01.25]一\r\n[00:02.75]二\r\n",
                              "1\r\n00:00:01,250 --> 00:00:02,750\r\n一\r\n\r\n"
                              "2\r\n00:00:02,750 --> 00:00:07,750\r\n二\r\n\r\n",
                              "WEBVTT\r\n\r\n00:00:01.250 --> 00:00:02.750\r\n一\r\n\r\n"
                              "00:00:02.750 --> 00:00:07.750\r\n二\r\n\r\n",
                              {1250, 2750}},
                    ShiftRow {"earlierClampsAtZeroAndKeepsTheOrderOfTheTimes",
                              u"[00:00.50]甲\n[00:00.20]乙\n[00:03.00]丙\n",
                              -1000,
                              2,
                              "[00:00.00]乙\r\n[00:00.00]甲\r\n[00:02.00]丙\r\n",
                              "1\r\n00:00:00,000 --> 00:00:02,000\r\n乙\r\n甲\r\n\r\n"
                              "2\r\n00:00:02,000 --> 00:00:07,000\r\n丙\r\n\r\n",
                              "WEBVTT\r\n\r\n00:00:00.000 --> 00:00:02.000\r\n乙\r\n甲\r\n\r\n"
                              "00:00:02.000 --> 00:00:07.000\r\n丙\r\n\r\n",
                              {0, 0, 2000}},
                    ShiftRow {"earlierToZeroExactlyIsNoClamp",
                              u"[00:01.234]一\n",
                              -1234,
                              0,
                              "[00:00.000]一\r\n",
                              "1\r\n00:00:00,000 --> 00:00:05,000\r\n一\r\n\r\n",
                              "WEBVTT\r\n\r\n00:00:00.000 --> 00:00:05.000\r\n一\r\n\r\n",
                              {0}},
                    ShiftRow {"repeatedTagsMoveEach",
                              u"[00:03.00][00:01.00]副歌副歌副歌\n[00:02]二\n",
                              500,
                              0,
                              "[00:01.50]副歌副歌副歌\r\n[00:02.5]二\r\n[00:03.50]副歌副歌副歌\r\n",
                              "1\r\n00:00:01,500 --> 00:00:02,500\r\n副歌副歌副歌\r\n\r\n"
                              "2\r\n00:00:02,500 --> 00:00:03,500\r\n二\r\n\r\n"
                              "3\r\n00:00:03,500 --> 00:00:08,500\r\n副歌副歌副歌\r\n\r\n",
                              "WEBVTT\r\n\r\n00:00:01.500 --> 00:00:02.500\r\n副歌副歌副歌\r\n\r\n"
                              "00:00:02.500 --> 00:00:03.500\r\n二\r\n\r\n"
                              "00:00:03.500 --> 00:00:08.500\r\n副歌副歌副歌\r\n\r\n",
                              {1500, 2500, 3500}},
                    ShiftRow {"secondsCarryIntoMinutes",
                              u"[00:59.90]一\n",
                              200,
                              0,
                              "[01:00.10]一\r\n",
                              "1\r\n00:01:00,100 --> 00:01:05,100\r\n一\r\n\r\n",
                              "WEBVTT\r\n\r\n00:01:00.100 --> 00:01:05.100\r\n一\r\n\r\n",
                              {60100}},
                    ShiftRow {"theOffsetAppliesToTheShiftedTags",
                              u"[offset:-500]\n[00:01.00]一\n",
                              -2000,
                              1,
                              "[offset:-500]\r\n[00:00.00]一\r\n",
                              "1\r\n00:00:00,500 --> 00:00:05,500\r\n一\r\n\r\n",
                              "WEBVTT\r\n\r\n00:00:00.500 --> 00:00:05.500\r\n一\r\n\r\n",
                              {0}},
                    ShiftRow {"anEmptyLineMovesAndStillEndsTheCueBefore",
                              u"[00:01.00]一\n[00:02.00]\n",
                              -500,
                              0,
                              "[00:00.50]一\r\n[00:01.50]\r\n",
                              "1\r\n00:00:00,500 --> 00:00:01,500\r\n一\r\n\r\n",
                              "WEBVTT\r\n\r\n00:00:00.500 --> 00:00:01.500\r\n一\r\n\r\n",
                              {500, 1500}},
                    ShiftRow {"noShiftKeepsEveryTagAsWritten",
                              u"[00:01.5]一\n[00:02]二\n",
                              0,
                              0,
                              "[00:01.5]一\r\n[00:02]二\r\n",
                              "1\r\n00:00:01,500 --> 00:00:02,000\r\n一\r\n\r\n"
                              "2\r\n00:00:02,000 --> 00:00:07,000\r\n二\r\n\r\n",
                              "WEBVTT\r\n\r\n00:00:01.500 --> 00:00:02.000\r\n一\r\n\r\n"
                              "00:00:02.000 --> 00:00:07.000\r\n二\r\n\r\n",
                              {1500, 2000}}),
    [](const testing::TestParamInfo<ShiftRow> &row) { return std::string(row.param.name); });

TEST(RoadShiftTranslations, joinsNoLinesOfDifferentTimesThatTheClampBringsTogether)
{
    // The lines of one time are chosen before the shift: "a" and "b" are originals of their own.
    conversion::Workspace workspace;
    // The shift takes both 0.10 and 0.20 to zero. If the lines were grouped by their shifted
    // times, "b" would share the time of "a" and could be dropped as its translation.
    road::convert(workspace, u"[00:00.10]a\n[00:00.20]b\n",
                  {.translations = conversion::Translations::original, .shift = -1000});
    EXPECT_EQ(road::bytes(workspace, lrc), "[00:00.00]a\r\n[00:00.00]b\r\n");
}

// One lyric and the clean LRC expected once its offset has been folded into the tags. The offset
// tag itself is gone from that text, since a player would otherwise apply it a second time.
struct OffsetRow
{
    const char *name;
    std::u16string lyrics;
    // In milliseconds, and applied when the lyric is converted, before the offset is folded in at
    // writing.
    std::int64_t shift;
    std::string lrc; // with --apply-offset

    friend void PrintTo(const OffsetRow &row, std::ostream *out) { *out << row.name; }
};

class RoadAppliedOffset : public testing::TestWithParam<OffsetRow>
{ };

TEST_P(RoadAppliedOffset, foldsTheOffsetIntoTheTimesAsPlayersApplyIt)
{
    const OffsetRow &row = GetParam();
    conversion::Workspace workspace;
    // The conversion is not told about folding. That is an option of the writing, so the same
    // workspace can give the folded LRC and, further down, its ordinary subtitles.
    road::convert(workspace, row.lyrics, {.shift = row.shift});
    // The shared constant stays as it is for the other tests, and only this copy folds the offset.
    road::Writing folded = lrc;
    folded.applyOffset = true;
    const std::string bytes = road::bytes(workspace, folded);
    EXPECT_EQ(bytes, row.lrc);

    // A player shows the folded file as it showed the file with its offset: the subtitles of both
    // are the same.
    conversion::Workspace again;
    road::convert(again, files::decodeText(bytes, files::Encoding::utf8));
    // The subtitles of the first workspace get the offset from its tag, and those of the second
    // find it already in the times. They agree only if the folding used the right sign and did so
    // once.
    EXPECT_EQ(road::bytes(again, srt), road::bytes(workspace, srt));
    EXPECT_EQ(again.problems().wrongcount(), 0U);
}

// A positive offset is subtracted: with +250, 1.00 becomes 0.75 and 0.10 stops at zero. A negative
// one adds: with -1500, 1.5 becomes 3.0, and 2 becomes 3.5 with the decimal it now needs. With a
// shift of 100 and an offset of 500, 2.000 becomes 2.100 and then 1.600. An offset that is no
// number moves nothing, but its tag is still left out while "ar" stays.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoadAppliedOffset,
    testing::Values(
        OffsetRow {"aPositiveOffsetMakesTheTimesEarlierAndNoneBelowZero",
                   u"[ti:歌]\n[offset:+250]\n[00:00.10]零\n[00:01.00]一\n", 0,
                   "[ti:歌]\r\n[00:00.00]零\r\n[00:00.75]一\r\n"},
        OffsetRow {"aNegativeOffsetMakesThemLater", u"[offset: -1500 ]\n[00:01.5]一\n[00:02]二\n",
                   0, "[00:03.0]一\r\n[00:03.5]二\r\n"},
        OffsetRow {"theShiftAndTheOffsetBothMoveTheTimes", u"[offset:500]\n[00:02.000]一\n", 100,
                   "[00:01.600]一\r\n"},
        OffsetRow {"anOffsetThatIsNoNumberMovesNothingAndIsLeftOut",
                   u"[offset:abc]\n[ar:人]\n[00:01.00]一\n", 0, "[ar:人]\r\n[00:01.00]一\r\n"},
        OffsetRow {"withoutAnOffsetTheTagsStayAsWritten", u"[00:01.5]一\n", 0, "[00:01.5]一\r\n"}),
    [](const testing::TestParamInfo<OffsetRow> &row) { return std::string(row.param.name); });

} // namespace
