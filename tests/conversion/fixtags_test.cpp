// The repair of time tags: each mistake that people make turned into the valid tag it means,
// what cannot be read as a tag left alone, and the places of the repaired text in the file.

#include "conversion/fixtags.h"
#include "conversion/workspace.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace quillamy::conversion;

struct TagCase
{
    const char *name;
    std::u16string_view written;
    std::optional<std::u16string> repaired;
    double seconds; // of the repaired tag

    friend void PrintTo(const TagCase &row, std::ostream *out) { *out << row.name; }
};

class TagRepairs : public testing::TestWithParam<TagCase>
{ };

TEST_P(TagRepairs, turnEachMistakeIntoTheValidTagItMeans)
{
    const TagCase &row = GetParam();
    EXPECT_EQ(repairedTag(row.written), row.repaired);

    // As the first tag of a line, the written tag is a problem of the conversion, the repaired
    // one a line at its time.
    const std::u16string line = std::u16string(row.written) + u"歌词";
    Workspace asWritten;
    asWritten.convert(line);
    EXPECT_TRUE(asWritten.entries().empty());
    const RepairedTags repairs = repairTags(line);
    if (!row.repaired) {
        EXPECT_TRUE(repairs.repairs.empty());
        return;
    }
    ASSERT_EQ(repairs.repairs.size(), 1U);
    EXPECT_EQ(repairs.text, *row.repaired + u"歌词");
    Workspace repaired;
    repaired.convert(repairs.text);
    EXPECT_EQ(repaired.problems().wrongcount(), 0U);
    ASSERT_EQ(repaired.entries().size(), 1U);
    EXPECT_DOUBLE_EQ(repaired.entries()[0].entrytime, row.seconds);
    EXPECT_EQ(repaired.txtbody(), u"歌词\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Tags, TagRepairs,
    testing::Values(
        TagCase {"colonBeforeTheHundredths", u"[00:14:00]", u"[00:14.00]", 14},
        TagCase {"colonBeforeTheThousandths", u"[01:02:345]", u"[01:02.345]", 62.345},
        TagCase {"commaBeforeTheHundredths", u"[00:17,00]", u"[00:17.00]", 17},
        TagCase {"commaBeforeATenth", u"[00:17,5]", u"[00:17.5]", 17.5},
        TagCase {"fullwidthBrackets", u"［00:13.00］", u"[00:13.00]", 13},
        TagCase {"fullwidthOpeningBracket", u"［00:13.50]", u"[00:13.50]", 13.5},
        TagCase {"fullwidthColon", u"[00：12.00]", u"[00:12.00]", 12},
        TagCase {"fullwidthColonAndClosingBracket", u"[00：14.00］", u"[00:14.00]", 14},
        TagCase {"oneDigitMinutes", u"[0:15.00]", u"[00:15.00]", 15},
        TagCase {"oneDigitMinutesWithoutFraction", u"[3:05]", u"[03:05]", 185},
        TagCase {"blankAfterTheBracket", u"[ 00:19.00]", u"[00:19.00]", 19},
        TagCase {"blanksOnBothSides", u"[ 00:19.00 ]", u"[00:19.00]", 19},
        TagCase {"blanksAndAnIdeographicSpaceInside", u"[00 : 20.\u300000]", u"[00:20.00]", 20},
        TagCase {"everyMistakeAtOnce", u"［ 1：02,5 ］", u"[01:02.5]", 62.5},
        TagCase {"aBlankBeforeADotWithoutDecimals", u"[00:21 .]", u"[00:21.]", 21},
        TagCase {"lettersAreNoTime", u"[xx:yy]", std::nullopt, 0},
        TagCase {"threeDigitMinutes", u"[100:00.00]", std::nullopt, 0},
        TagCase {"oneDigitSeconds", u"[00:5.00]", std::nullopt, 0},
        TagCase {"fourDecimals", u"[00:05:0000]", std::nullopt, 0},
        TagCase {"twoColonsBeforeTheFraction", u"[00:14:00:00]", std::nullopt, 0},
        TagCase {"aCommaWithoutDecimals", u"[00:14,]", std::nullopt, 0},
        TagCase {"lenticularBracketsAreNoTagBrackets", u"【00:15.00】", std::nullopt, 0},
        TagCase {"fullwidthDigitsAreLeftAlone", u"[００:15.00]", std::nullopt, 0}),
    [](const testing::TestParamInfo<TagCase> &row) { return std::string(row.param.name); });

TEST(TagRepairs, leaveAValidTagAsItIs)
{
    for (const std::u16string_view valid : {u"[00:01.00]", u"[00:01]", u"[00:01.]", u"[00:75.5]"})
        EXPECT_EQ(repairedTag(valid), std::nullopt);
}

struct TextCase
{
    const char *name;
    std::u16string_view text;
    std::u16string repaired; // empty when nothing is repaired
    std::size_t repairs;

    friend void PrintTo(const TextCase &row, std::ostream *out) { *out << row.name; }
};

class TextRepairs : public testing::TestWithParam<TextCase>
{ };

TEST_P(TextRepairs, repairOnlyTheTagsAtTheFrontOfBodyLines)
{
    const TextCase &row = GetParam();
    const RepairedTags repairs = repairTags(row.text);
    EXPECT_EQ(repairs.text, row.repaired);
    EXPECT_EQ(repairs.repairs.size(), row.repairs);
    // Repaired once, the text has nothing left to repair.
    if (!repairs.repairs.empty()) {
        EXPECT_TRUE(repairTags(repairs.text).repairs.empty());
    }
    // Each repair names where its tag stood and where its repaired form stands.
    for (const TagRepair &repair : repairs.repairs) {
        EXPECT_EQ(repairedTag(row.text.substr(repair.offset, repair.length)),
                  repairs.text.substr(repair.fixedOffset, repair.fixedLength));
        EXPECT_EQ(originalOffset(repairs.repairs, repair.fixedOffset), repair.offset);
        EXPECT_EQ(originalOffset(repairs.repairs, repair.fixedOffset + repair.fixedLength),
                  repair.offset + repair.length);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextRepairs,
    testing::Values(
        TextCase {"everyTagOfALineAndEveryLine",
                  u"[ti:歌]\r\n[0:01.00][00:02:00]一二三四五\r\n  ［00:03.00］三\n",
                  u"[ti:歌]\r\n[00:01.00][00:02.00]一二三四五\r\n  [00:03.00]三\n", 3},
        TextCase {"aMalformedTagBetweenIsPassed", u"[00:01.00][xx:yy][0:03.00]一二三四五六\n",
                  u"[00:01.00][xx:yy][00:03.00]一二三四五六\n", 1},
        TextCase {"headerLinesAreLeftAlone", u"[ar:0:01]\n[offset:0:15.00]\n", u"", 0},
        TextCase {"tagsInTheLyricTextAreLeftAlone", u"[00:01.00]说[0:02.00]话\n", u"", 0},
        TextCase {"textBeforeTheFirstTagStopsTheRepair", u"x[0:01.00]一二三四五六七\n", u"", 0},
        // The splitter takes a second tag only while 12 characters are left: one repaired to
        // fewer would be lyric text, and stays as it was.
        TextCase {"aTagThatWouldBecomeLyricTextStays", u"[00:01.00][ 00:02.00]a\n", u"", 0},
        TextCase {"aTagThatBecomesLongEnoughIsRepaired", u"[00:01.00][0:02.00]ab\n",
                  u"[00:01.00][00:02.00]ab\n", 1},
        TextCase {"nothingToRepair", u"[00:01.00]一\n[00:02.00]二\n", u"", 0}),
    [](const testing::TestParamInfo<TextCase> &row) { return std::string(row.param.name); });

TEST(TagRepairOffsets, placeTheRepairedTextInTheFile)
{
    // "[ 0:01.00]" (10) becomes "[00:01.00]" (10), "[0:02]" (6) becomes "[00:02]" (7).
    const RepairedTags repairs = repairTags(u"[ 0:01.00]a\n[0:02]b c d e f g\n");
    ASSERT_EQ(repairs.repairs.size(), 2U);
    EXPECT_EQ(repairs.text, u"[00:01.00]a\n[00:02]b c d e f g\n");
    EXPECT_EQ(originalOffset(repairs.repairs, 0), 0U);
    EXPECT_EQ(originalOffset(repairs.repairs, 5), 0U); // inside the first tag
    EXPECT_EQ(originalOffset(repairs.repairs, 10), 10U); // "a"
    EXPECT_EQ(originalOffset(repairs.repairs, 18), 12U); // inside the second tag
    EXPECT_EQ(originalOffset(repairs.repairs, 19), 18U); // "b"
    EXPECT_EQ(originalOffset(repairs.repairs, repairs.text.size()), 30U);
}

} // namespace
