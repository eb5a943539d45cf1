// Lines and columns of offsets in a decoded text, as the check reports them. The rules themselves
// are tested through lrc2txt --check, on files.

#include "conversion/lint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace quillamy::conversion;

struct PositionCase
{
    const char *name;
    std::u16string_view text;
    std::size_t offset;
    Position position;

    friend void PrintTo(const PositionCase &row, std::ostream *out) { *out << row.name; }
};

class LinePositions : public testing::TestWithParam<PositionCase>
{ };

TEST_P(LinePositions, countEveryLineAndACodePointAColumn)
{
    const PositionCase &row = GetParam();
    const LineIndex index(row.text);
    const Position position = index.position(row.offset);
    EXPECT_EQ(position.line, row.position.line);
    EXPECT_EQ(position.column, row.position.column);
    // The line of a message, numbered alone, is the line of the index.
    EXPECT_EQ(lineNumberAt(row.text, row.offset), row.position.line);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LinePositions,
    testing::Values(PositionCase {"Start", u"abc", 0, {1, 1}},
                    PositionCase {"EmptyText", u"", 0, {1, 1}},
                    PositionCase {"WithinTheFirstLine", u"abc\r\ndef", 2, {1, 3}},
                    PositionCase {"AfterCrLf", u"abc\r\ndef", 6, {2, 2}},
                    PositionCase {"AfterLf", u"a\nb\nc", 4, {3, 1}},
                    PositionCase {"AfterCr", u"a\rb\rc", 4, {3, 1}},
                    PositionCase {"LfThenCrAreTwoLineEnds", u"a\n\rb", 3, {3, 1}},
                    PositionCase {"EmptyLinesCount", u"\r\n\r\n\r\nx", 6, {4, 1}},
                    PositionCase {"AfterEmptyLinesOfEveryEnd", u"\n\n\r\n\rx", 5, {5, 1}},
                    PositionCase {"AtALineEnd", u"ab\r\ncd", 2, {1, 3}},
                    PositionCase {"OnTheLfOfCrLf", u"ab\r\ncd", 3, {1, 4}},
                    PositionCase {"StartOfTheSecondLine", u"ab\r\ncd", 4, {2, 1}},
                    PositionCase {"AfterALoneCrBeforeText", u"ab\rcd", 3, {2, 1}},
                    PositionCase {"AtTheEnd", u"ab\ncd", 5, {2, 3}},
                    PositionCase {"AtTheEndOfOneLine", u"a", 1, {1, 2}},
                    PositionCase {"AtTheEndAfterLf", u"a\n", 2, {2, 1}},
                    PositionCase {"AtTheEndAfterCr", u"a\r", 2, {2, 1}},
                    PositionCase {"AtTheEndAfterCrLf", u"a\r\n", 3, {2, 1}},
                    PositionCase {"OnTheCrThatEndsTheText", u"a\r", 1, {1, 2}},
                    PositionCase {"OnTheLfThatEndsTheText", u"a\r\n", 2, {1, 3}},
                    PositionCase {"AtTheEndAfterEmptyLines", u"\n\r", 2, {3, 1}},
                    PositionCase {"SurrogatePairIsOneColumn", u"\U0001F3B5 [x", 3, {1, 3}},
                    PositionCase {"LoneSurrogatesAreColumns", u"\xDC00\xD800[x", 2, {1, 3}},
                    PositionCase {"ChineseCharactersAreOneColumnEach", u"歌词\n歌词[", 5, {2, 3}}),
    [](const testing::TestParamInfo<PositionCase> &row) { return row.param.name; });

TEST(LineIndex, countsTheLinesOfTheText)
{
    EXPECT_EQ(LineIndex(u"").lineCount(), 1u);
    EXPECT_EQ(LineIndex(u"a\r\nb\n").lineCount(), 2u);
    EXPECT_EQ(LineIndex(u"a\r\n\r\nb\rc").lineCount(), 4u);
    // The end after a last line end stands in a line of its own, which the conversion does not
    // read and the count does not hold.
    EXPECT_EQ(LineIndex(u"a\r").lineCount(), 1u);
    EXPECT_EQ(LineIndex(u"\n").lineCount(), 1u);
}

} // namespace
