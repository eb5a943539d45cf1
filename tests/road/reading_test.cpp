// A lyric file from disk to its text: in the code page its bytes show or in the one chosen, and
// where in it a fault stands.

#include "conversion/workspace.h"
#include "road/reading.h"
#include "road/report.h"
#include "road/shaping.h"
#include "tests/support/codepages.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace quillamy;
using files::Encoding;

// Checks two steps on the way from a lyric file to its text. The first finds the line of a fault
// from its position in the decoded text, on values built by hand, so no file or decoder takes
// part. The second writes Big5 bytes to a temporary file and reads them with the code page
// detected, chosen wrongly and chosen rightly, and converts the last text in a workspace.
struct LineCase
{
    const char *name;
    std::u16string_view text;
    std::size_t position;
    std::size_t line;

    friend void PrintTo(const LineCase &row, std::ostream *out) { *out << row.name; }
};

class LineNumber : public testing::TestWithParam<LineCase>
{ };

TEST_P(LineNumber, countsLinesAsTheConversionSplitsThem)
{
    const LineCase &row = GetParam();
    files::DecodedText lyric;
    lyric.text = row.text;
    // The texts themselves hold nothing undecodable. Only this count and the position mark the
    // fault, so a row can place it anywhere, even just after the last character.
    lyric.undecodable = 1;
    lyric.firstUndecodable = row.position;
    EXPECT_EQ(road::firstUndecodableLine(lyric), row.line);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, LineNumber,
    testing::Values(LineCase {"StartOfText", u"ab\r\ncd", 0, 1}, LineCase {"EmptyText", u"", 0, 1},
                    LineCase {"WithinTheFirstLine", u"ab\r\ncd", 1, 1},
                    LineCase {"OnTheLineFeedOfCarriageReturnLineFeed", u"ab\r\ncd", 3, 1},
                    LineCase {"StartOfTheSecondLine", u"ab\r\ncd", 4, 2},
                    LineCase {"AfterALoneCarriageReturn", u"ab\rcd", 3, 2},
                    LineCase {"AfterALoneLineFeed", u"ab\ncd\nef", 6, 3},
                    LineCase {"AfterEmptyLines", u"\n\n\r\n\rx", 5, 5},
                    LineCase {"AtTheEndAfterALineEnd", u"ab\n", 3, 2}),
    [](const testing::TestParamInfo<LineCase> &row) { return row.param.name; });

TEST(LyricFile, readsAndConvertsInTheChosenCodePage)
{
    const test::TemporaryDirectory directory;
    const std::filesystem::path path = directory / "big5.lrc";
    ASSERT_TRUE(test::writeBytes(path, test::encodeIn("Big5", test::traditionalLyric)));

    // No code page is given here, so the encoding has to be found from the bytes.
    const files::Outcome<files::DecodedText> detected = road::read(road::Source::file(path));
    ASSERT_TRUE(detected);
    EXPECT_EQ(detected->encoding, Encoding::big5);
    EXPECT_EQ(detected->text, test::traditionalLyric);

    // A chosen code page overrides detection even where it does not fit: the same bytes are read
    // as GB18030 and give a different text.
    const files::Outcome<files::DecodedText> chosen =
        road::read(road::Source::file(path), {.codePage = files::CodePage(Encoding::gb18030)});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->encoding, Encoding::gb18030);
    EXPECT_NE(chosen->text, test::traditionalLyric);

    conversion::Workspace workspace;
    // This outcome is not const, unlike the two above, so that its text can be moved into the
    // conversion. The encoding is checked before that, and the text is not read afterwards.
    files::Outcome<files::DecodedText> big5 =
        road::read(road::Source::file(path), {.codePage = files::CodePage(Encoding::big5)});
    ASSERT_TRUE(big5);
    EXPECT_EQ(big5->encoding, Encoding::big5);
    road::convert(workspace, std::move(big5->text));
    EXPECT_EQ(workspace.txtall(),
              u"     歌曲：月亮代表我的心\r\n     艺术家：鄧麗君\r\n"
              u"你問我愛你有多深，我愛你有幾分\r\n");
}

} // namespace
