// The bytes of a lyric file written from a music file's lyrics: every line ended by CR LF,
// whatever ended it in the tag, and the chosen encoding without a byte-order mark.

#include "road/embeddedlrc.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace quillamy;

struct LrcBytesCase
{
    const char *name;
    std::u16string_view text;
    files::Encoding encoding;
    std::string bytes;

    friend void PrintTo(const LrcBytesCase &row, std::ostream *out) { *out << row.name; }
};

class RoadEmbeddedLrc : public testing::TestWithParam<LrcBytesCase>
{ };

TEST_P(RoadEmbeddedLrc, endsEveryLineWithCrLf)
{
    const LrcBytesCase &row = GetParam();
    EXPECT_EQ(road::embeddedLrcBytes(row.text, row.encoding), row.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, RoadEmbeddedLrc,
    testing::Values(
        LrcBytesCase {"Empty", u"", files::Encoding::utf8, ""},
        LrcBytesCase {"LineFeeds", u"[00:01.00]a\n[00:02.00]b\n", files::Encoding::utf8,
                      "[00:01.00]a\r\n[00:02.00]b\r\n"},
        LrcBytesCase {"NoEndAfterTheLastLine", u"a\nb", files::Encoding::utf8, "a\r\nb\r\n"},
        LrcBytesCase {"CrLfKeptAsOneEnd", u"a\r\nb\r\n", files::Encoding::utf8, "a\r\nb\r\n"},
        LrcBytesCase {"LoneCarriageReturns", u"a\rb\r", files::Encoding::utf8, "a\r\nb\r\n"},
        LrcBytesCase {"BlankLinesKept", u"a\n\n\r\rb", files::Encoding::utf8,
                      "a\r\n\r\n\r\n\r\nb\r\n"},
        LrcBytesCase {"Utf8WithoutAMark", u"[00:01.00]一\n", files::Encoding::utf8,
                      "[00:01.00]\xe4\xb8\x80\r\n"},
        LrcBytesCase {"Gb18030", u"[00:01.00]一\n", files::Encoding::gb18030,
                      "[00:01.00]\xd2\xbb\r\n"}),
    [](const testing::TestParamInfo<LrcBytesCase> &row) { return row.param.name; });

} // namespace
