// The clean LRC: the exact text for small files, and the same text result when it is converted
// again.

#include "conversion/workspace.h"
#include "output/resultfile.h"
#include "road/output.h"
#include "road/shaping.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace quillamy;

struct CleanRow
{
    const char *name;
    std::u16string lyrics;
    std::string lrc; // in UTF-8

    // The row's name stands for it in the test's name, the same from build to build.
    friend void PrintTo(const CleanRow &row, std::ostream *out) { *out << row.name; }
};

class RoadCleanLrc : public testing::TestWithParam<CleanRow>
{ };

TEST_P(RoadCleanLrc, keepsTheHeaderAndOneLineForEveryValidTag)
{
    const CleanRow &row = GetParam();
    conversion::Workspace workspace;
    road::convert(workspace, row.lyrics);
    const road::Writing lrc {.format = road::Format::lrc, .encoding = files::Encoding::utf8};
    const std::string clean = road::bytes(workspace, lrc);
    EXPECT_EQ(clean, row.lrc);

    // Converted again, the clean file gives the text result of the original, with no problem.
    conversion::Workspace again;
    road::convert(again, files::decodeText(clean, files::Encoding::utf8));
    EXPECT_EQ(again.txtall(), workspace.txtall());
    EXPECT_EQ(again.problems().wrongcount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoadCleanLrc,
    testing::Values(
        CleanRow {"headerTagsAreKeptInTheirOrder",
                  u"[ti:歌]\n[00:01.00]一\n[ar:人]\n[offset:+200]\n[length: 03:00]\n",
                  "[ti:歌]\r\n[ar:人]\r\n[offset:+200]\r\n[length: 03:00]\r\n[00:01.00]一\r\n"},
        CleanRow {"repeatedTagsAreExpandedInOrderOfTime",
                  u"[00:05.00][00:01.00]副歌副歌副歌\n[00:03.00]二\n",
                  "[00:01.00]副歌副歌副歌\r\n[00:03.00]二\r\n[00:05.00]副歌副歌副歌\r\n"},
        CleanRow {"thePrecisionOfEveryTagIsKept", u"[00:02.5]半\n[00:01.123]千\n[00:03]整\n",
                  "[00:01.123]千\r\n[00:02.5]半\r\n[00:03]整\r\n"},
        CleanRow {"sameTimeLinesKeepTheirOrder", u"[00:01.00]原文\n[00:01.00]译文\n",
                  "[00:01.00]原文\r\n[00:01.00]译文\r\n"},
        CleanRow {"malformedTagsAndDroppedLinesAreLeftOut",
                  u"[00:0x.00][00:04.00]三四五\n坏[00:02.00]行\n没有时间\n[00:01.00]一\n",
                  "[00:01.00]一\r\n[00:04.00]三四五\r\n"},
        CleanRow {"anEmptyLyricLineStays", u"[00:01.00]一\n[00:02.00]\n",
                  "[00:01.00]一\r\n[00:02.00]\r\n"}),
    [](const testing::TestParamInfo<CleanRow> &row) { return std::string(row.param.name); });

TEST(RoadCleanLrcEncoding, writesTheChosenEncoding)
{
    conversion::Workspace workspace;
    road::convert(workspace, u"[00:01.00]一\n");
    EXPECT_EQ(road::bytes(workspace, {.format = road::Format::lrc}), "[00:01.00]\xD2\xBB\r\n");
    EXPECT_EQ(road::extension(road::Format::lrc), ".lrc");
}

} // namespace
