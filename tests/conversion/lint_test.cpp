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
                    PositionCase {"AtALineEnd", u"ab\r\ncd", 2, {1, 3}},
                    PositionCase {"AtTheEnd", u"ab\ncd", 5, {2, 3}},
                    PositionCase {"SurrogatePairIsOneColumn", u"\U0001F3B5 [x", 3, {1, 3}},
                    PositionCase {"LoneSurrogatesAreColumns", u"\xDC00\xD800[x", 2, {1, 3}},
                    PositionCase {"ChineseCharactersAreOneColumnEach", u"歌词\n歌词[", 5, {2, 3}}),
    [](const testing::TestParamInfo<PositionCase> &row) { return row.param.name; });

TEST(LineIndex, countsTheLinesOfTheText)
{
    EXPECT_EQ(LineIndex(u"").lineCount(), 1u);
    EXPECT_EQ(LineIndex(u"a\r\nb\n").lineCount(), 2u);
    EXPECT_EQ(LineIndex(u"a\r\n\r\nb\rc").lineCount(), 4u);
}

} // namespace
