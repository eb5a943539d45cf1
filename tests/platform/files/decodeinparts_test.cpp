// A text decoded in parts on several threads is the text decoded whole, in every encoding and
// with every kind of broken sequence next to the places where the parts are cut.

#include "platform/files/textcodec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace quillamy;
using files::Encoding;

struct PartsCase
{
    const char *name;
    std::string line; // repeated many times, so that every cut falls somewhere in it
    Encoding read;

    friend void PrintTo(const PartsCase &row, std::ostream *out) { *out << row.name; }
};

class DecodeInParts : public testing::TestWithParam<PartsCase>
{ };

TEST_P(DecodeInParts, givesTheTextAndEncodingOfTheWholeDecoding)
{
    const PartsCase &row = GetParam();
    std::string bytes;
    for (int k = 0; k < 4000; ++k)
        bytes += row.line;
    // The marks stand before the first line.
    if (row.read == Encoding::utf16le)
        bytes = "\xFF\xFE" + bytes + "\x41";
    else if (row.read == Encoding::utf16be)
        bytes = "\xFE\xFF" + bytes + "\x41";
    const files::DecodedText whole = files::decodeText(bytes);
    ASSERT_EQ(whole.encoding, row.read);
    for (const std::size_t threads : {2u, 3u, 5u, 7u, 16u}) {
        const files::DecodedText parts =
            files::decodeTextInParts(bytes, {.threads = threads, .splitFrom = 64});
        EXPECT_EQ(parts.encoding, whole.encoding) << threads;
        EXPECT_TRUE(parts.text == whole.text) << threads;
        // A surrogate pair is never cut apart and counted as two lone ones.
        EXPECT_EQ(parts.undecodable, whole.undecodable) << threads;
        EXPECT_EQ(parts.firstUndecodable, whole.firstUndecodable) << threads;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeInParts,
    testing::Values(
        PartsCase {"utf8", "[00:01.00]\xE6\x99\xB4\xE5\xA4\xA9 \xF0\x9F\x8E\xB5\r\n",
                   Encoding::utf8},
        PartsCase {"utf8WithMarkAndBrokenSequences",
                   "\xEF\xBB\xBF[00:01]\xE6\x99\r\n\xF0\x9F\n\xC3\r\xFF\xE6\x99\xB4\n",
                   Encoding::utf8},
        PartsCase {"gb18030", "[00:01.00]\xC7\xE7\xCC\xEC\x81\x30\x81\x30\r\n", Encoding::gb18030},
        PartsCase {"gb18030TruncatedBeforeLineEnds",
                   "\xC7\r\n\x81\x30\n\x81\x30\x81\r\xC7\xE7\xFF\n\x80\r\n", Encoding::gb18030},
        PartsCase {"carriageReturnsOnly", "[00:01]\xC7\xE7\r\xCC\xEC\r", Encoding::gb18030},
        PartsCase {"noLineEndAtAll", "\xC7\xE7\xCC\xEC", Encoding::gb18030},
        PartsCase {"utf16le", std::string("[\0\0\xD8\0\xDC\r\0\n\0", 10), Encoding::utf16le},
        PartsCase {"utf16be", std::string("\0[\xD8\x00\xDC\x00\0\r\0\n", 10), Encoding::utf16be},
        PartsCase {"utf16leHighSurrogateBeforeAPair", std::string("[\0\0\xD8\0\xD8\0\xDC\n\0", 10),
                   Encoding::utf16le},
        PartsCase {"utf16leLoneSurrogates",
                   std::string("\0\xDC[\0\x3D\xD8\0\xDE\0\xD8"
                               "a\0\n\0",
                               14),
                   Encoding::utf16le}),
    [](const testing::TestParamInfo<PartsCase> &row) { return std::string(row.param.name); });

} // namespace
