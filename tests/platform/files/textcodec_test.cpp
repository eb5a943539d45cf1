/*
 * Checks conversion between bytes and UTF-16 text against tables of literal input and expected
 * output. Decoding without a named encoding is tried for the order in which it settles on one: a
 * byte order mark first, then strict UTF-8, then GB18030. Encoding is tried against fixed bytes
 * and by a round trip that comes back through the same detection. The last tests go below
 * decodeText and encodeText to the Converter and feed it small pieces, so that what it holds
 * between two pieces must lead to the result of one whole pass.
 */
#include "platform/files/converter.h"
#include "platform/files/textcodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quillamy;
using files::Encoding;

// Takes ints because a braced list of char would reject constants such as 0xB8 as narrowing where
// char is signed. Pushing byte by byte also keeps zero bytes, as in 4C 6B 41 00, where a string
// made from a plain literal would end.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

TEST(Decoding, byteOrderMarkThenUtf8ThenGb18030)
{
    struct Row
    {
        const char *name;
        std::string bytes;
        std::u16string text;
        Encoding encoding;
    };
    // A mark settles the encoding, so a bad byte after it becomes U+FFFD and the text stays UTF-8.
    // Without a mark, one invalid sequence sends the whole input to GB18030. The code 94 39 C1 39
    // counts as 19*12600 + 9*1260 + 64*10 + 9 = 251389, which is 62389 past 90 30 81 30, the code
    // of U+10000, and so gives U+1F3B5. The literals are broken after \xFF because a following b
    // would be read as part of the escape.
    const Row rows[] = {
        {"Empty", "", u"", Encoding::utf8},
        {"Ascii", "[00:01.00]a", u"[00:01.00]a", Encoding::utf8},
        {"Utf8", "\xE6\xAD\x8C\xE8\xAF\x8D", u"歌词", Encoding::utf8},
        {"Utf8Mark", "\xEF\xBB\xBF\xE6\xAD\x8C", u"歌", Encoding::utf8},
        {"Utf8MarkWithBadByte",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b",
         u"a\uFFFDb", Encoding::utf8},
        {"Gb18030", bytesOf({0xB8, 0xE8, 0xB4, 0xCA}), u"歌词", Encoding::gb18030},
        {"Gb18030FourBytes", bytesOf({0x94, 0x39, 0xC1, 0x39, 0x41}), u"🎵A", Encoding::gb18030},
        {"Gb18030BadByte", bytesOf({0xB8, 0xE8, 0xFF, 0x41}), u"歌\uFFFDA", Encoding::gb18030},
        {"Utf8OverlongIsNoUtf8", bytesOf({0xC0, 0xAF}), u"\u8721", Encoding::gb18030},
        {"Utf8SurrogateIsNoUtf8", "\xED\xA0\x80", u"\u980E\uFFFD", Encoding::gb18030},
        {"Utf16Le", bytesOf({0xFF, 0xFE, 0x4C, 0x6B, 0x41, 0x00}), u"歌A", Encoding::utf16le},
        {"Utf16Be", bytesOf({0xFE, 0xFF, 0x6B, 0x4C, 0x00, 0x41}), u"歌A", Encoding::utf16be},
        {"Utf16OddByte", bytesOf({0xFF, 0xFE, 0x41, 0x00, 0x42}), u"A\uFFFD", Encoding::utf16le},
        {"Utf16LoneSurrogateKept", bytesOf({0xFF, 0xFE, 0x00, 0xD8}), u"\xD800", Encoding::utf16le},
    };
    for (const Row &row : rows) {
        const files::DecodedText decoded = files::decodeText(row.bytes);
        EXPECT_EQ(decoded.text, row.text) << row.name;
        EXPECT_EQ(decoded.encoding, row.encoding) << row.name;
    }
}

TEST(Decoding, tellsOfTheByteOrderMarkAndOfWhatDidNotDecode)
{
    enum class Mark { none, present };
    struct Row
    {
        const char *name;
        std::string bytes;
        Mark mark;
        std::size_t undecodable;
        // Counted in UTF-16 units of the decoded text, without the mark. In 94 39 C1 39 FF the
        // four-byte code fills units 0 and 1 as a surrogate pair, so the bad byte stands at 2.
        std::size_t firstUndecodable;
    };
    // A U+FFFD that is properly encoded in the file (EF BF BD) counts as decoded, so the number
    // cannot be had by searching the text for that character.
    const Row rows[] = {
        {"CleanUtf8", "[00:01]\xE6\xAD\x8C", Mark::none, 0, 0},
        {"ReplacementCharacterInTheFile", "a\xEF\xBF\xBD", Mark::none, 0, 0},
        {"Utf8Mark", "\xEF\xBB\xBF[00:01]a", Mark::present, 0, 0},
        {"Utf8MarkAndTwoBadBytes",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b\xFE",
         Mark::present, 2, 1},
        {"Gb18030BadByte", bytesOf({0xB8, 0xE8, 0xFF, 0x41}), Mark::none, 1, 1},
        {"Gb18030BadByteAfterAPair", bytesOf({0x94, 0x39, 0xC1, 0x39, 0xFF}), Mark::none, 1, 2},
        {"Gb18030CutShortAtTheEnd", bytesOf({0xB8, 0xE8, 0xB8}), Mark::none, 1, 1},
        {"Gb18030BadByteBeyondTheFirstBuffer", std::string(40000, 'a') + "\xFF", Mark::none, 1,
         40000},
        {"Utf16OddByte", bytesOf({0xFF, 0xFE, 0x41, 0x00, 0x42}), Mark::present, 1, 1},
        {"Utf16BigEndian", bytesOf({0xFE, 0xFF, 0x00, 0x41}), Mark::present, 0, 0},
        {"Utf16LoneSurrogateIsKeptAndCounted", bytesOf({0xFF, 0xFE, 0x00, 0xD8}), Mark::present, 1,
         0},
        {"Utf16LoneLowSurrogateAfterAPairIsCounted",
         bytesOf({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x41, 0xDC, 0x00}), Mark::present, 1,
         3},
        {"Utf16PairIsNotCounted", bytesOf({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), Mark::present, 0,
         0},
    };
    for (const Row &row : rows) {
        const files::DecodedText decoded = files::decodeText(row.bytes);
        EXPECT_EQ(decoded.byteOrderMark, row.mark == Mark::present) << row.name;
        EXPECT_EQ(decoded.undecodable, row.undecodable) << row.name;
        // The position is checked only when something failed to decode; in the other rows its 0 is
        // a filler.
        if (row.undecodable > 0) {
            EXPECT_EQ(decoded.firstUndecodable, row.firstUndecodable) << row.name;
            // What did not decode is U+FFFD, or a lone surrogate kept as it stands, which the
            // result turns into U+FFFD.
            const char16_t unit = decoded.text.at(decoded.firstUndecodable);
            EXPECT_TRUE(unit == u'\uFFFD' || (unit >= 0xD800 && unit <= 0xDFFF)) << row.name;
        }
    }
}

TEST(Decoding, aKnownEncodingIsTakenAsGiven)
{
    // Valid UTF-8 and valid GB18030 at once: the caller that knows the encoding decides.
    const std::string bytes = bytesOf({0xC2, 0xA1});
    EXPECT_EQ(files::decodeText(bytes).text, u"\u00A1");
    // With the encoding given, the call returns the text alone, and C2 A1 is one two-byte code.
    // Read as UTF-8, the same bytes are (2 << 6) + 0x21 = 0xA1.
    EXPECT_EQ(files::decodeText(bytes, Encoding::gb18030), u"\u9686");
    // Only detection strips a mark. Here EF BB BF is decoded like other bytes and stays in the
    // text as U+FEFF.
    EXPECT_EQ(files::decodeText("\xEF\xBB\xBF"
                                "a",
                                Encoding::utf8),
              u"\uFEFFa");
}

TEST(Encoding, writesGb18030OrUtf8WithoutAMark)
{
    struct Row
    {
        std::u16string text;
        Encoding encoding;
        std::string bytes;
    };
    // A lone surrogate is written as U+FFFD: 84 31 A4 37 in GB18030, EF BF BD in UTF-8.
    const Row rows[] = {
        {u"", Encoding::gb18030, ""},
        {u"D:\\歌词", Encoding::gb18030, bytesOf({0x44, 0x3A, 0x5C, 0xB8, 0xE8, 0xB4, 0xCA})},
        {u"€", Encoding::gb18030, bytesOf({0xA2, 0xE3})},
        {u"\u0080", Encoding::gb18030, bytesOf({0x81, 0x30, 0x81, 0x30})},
        {u"🎵", Encoding::gb18030, bytesOf({0x94, 0x39, 0xC1, 0x39})},
        // Private-use characters that GB18030 gives two-byte codes.
        {u"\uE831\uE78D", Encoding::gb18030, bytesOf({0xFE, 0x6C, 0xA6, 0xD9})},
        {u"a\xD800"
         "b",
         Encoding::gb18030, bytesOf({0x61, 0x84, 0x31, 0xA4, 0x37, 0x62})},
        {u"歌词", Encoding::utf8, "\xE6\xAD\x8C\xE8\xAF\x8D"},
        {u"\xDC00", Encoding::utf8, "\xEF\xBF\xBD"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(files::encodeText(row.text, row.encoding), row.bytes);
}

TEST(Encoding, everyCharacterSurvivesARoundTrip)
{
    std::u16string text;
    // A sample of every plane, and the whole private-use area of the first, where GB18030 keeps
    // codes of its own.
    std::vector<char32_t> characters;
    // 97 shares no factor with 256, so the samples run through every low byte instead of repeating
    // a few.
    for (char32_t c = 1; c < 0x110000; c += 97)
        characters.push_back(c);
    for (char32_t c = 0xE000; c < 0xF900; ++c)
        characters.push_back(c);
    for (const char32_t c : characters) {
        // Alone, a surrogate is encoded as U+FFFD and could not come back as itself.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
            continue;
        }
        // U+1F3B5 less 0x10000 is 0xF3B5; its upper ten bits 0x3C give D83C and its lower ten bits
        // 0x3B5 give DFB5.
        text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    for (Encoding encoding : {Encoding::gb18030, Encoding::utf8}) {
        const std::string bytes = files::encodeText(text, encoding);
        // The encoding is not passed on, so detection has to find it again: the GB18030 bytes must
        // fail as UTF-8, or the text would come back different.
        EXPECT_EQ(files::decodeText(bytes).text, text);
    }
}

// Texts cut into pieces of every small size, so that each boundary falls inside a character of
// two, three or four bytes and between the two halves of a surrogate pair.
TEST(PiecewiseConversion, givesTheSameTextWhereverThePiecesEnd)
{
    struct Row
    {
        const char *name;
        Encoding encoding;
        std::u16string text;
        std::string bytes;
    };
    const Row rows[] = {
        {"Gb18030TwoAndFourBytes", Encoding::gb18030, u"歌a🎵词\u0080",
         bytesOf({0xB8, 0xE8, 0x61, 0x94, 0x39, 0xC1, 0x39, 0xB4, 0xCA, 0x81, 0x30, 0x81, 0x30})},
        {"Utf8TwoThreeAndFourBytes", Encoding::utf8, u"\u00A1歌🎵a🎶",
         "\xC2\xA1\xE6\xAD\x8C\xF0\x9F\x8E\xB5"
         "a\xF0\x9F\x8E\xB6"},
        {"Utf8LoneSurrogateAtTheEnd", Encoding::utf8, u"a\xD83C", "a\xEF\xBF\xBD"},
    };
    for (const Row &row : rows) {
        for (std::size_t pieceSize = 1; pieceSize <= 8; ++pieceSize) {
            const std::string where =
                std::string(row.name) + ", pieces of " + std::to_string(pieceSize);
            std::string bytes;
            // Each run gets a new Converter, so nothing held from an earlier run can leak in. With
            // pieces of one unit, D83C arrives without its DFB5 and must wait for it rather than
            // be written as U+FFFD.
            files::detail::Converter(row.encoding).encode(row.text, bytes, pieceSize);
            EXPECT_EQ(bytes, row.bytes) << where;
            // The lone surrogate is written as U+FFFD and read back as that.
            const std::u16string expected = row.text.back() == u'\xD83C' ? u"a\uFFFD" : row.text;
            std::u16string text;
            // With OnError::stop the result is true only if all the bytes decoded, so a character
            // cut by a piece boundary must not be taken for an error.
            EXPECT_TRUE(files::detail::Converter(row.encoding)
                            .decode(row.bytes, text, files::detail::OnError::stop, pieceSize))
                << where;
            EXPECT_EQ(text, expected) << where;
        }
    }
}

TEST(PiecewiseConversion, badBytesAreFoundAndReplacedAcrossABoundary)
{
    // A GB18030 lead byte and the start of a four-byte code, each followed by a byte that cannot
    // continue it; a UTF-8 character cut off at the very end.
    const std::string gb18030 = bytesOf({0xB8, 0xE8, 0x81, 0x30, 0x41, 0xB8, 0xFF, 0x42});
    const std::string utf8 = "a\xE6\xAD";
    for (std::size_t pieceSize = 1; pieceSize <= 8; ++pieceSize) {
        std::u16string text;
        files::detail::Converter(Encoding::gb18030)
            .decode(gb18030, text, files::detail::OnError::replace, pieceSize);
        // The replacements in the middle are not spelled out; they must match a pass with the
        // default piece size. The first and last characters are fixed below, so that two equally
        // wrong results do not pass.
        EXPECT_EQ(text, files::decodeText(gb18030, Encoding::gb18030)) << pieceSize;
        EXPECT_EQ(text.front(), u'歌') << pieceSize;
        EXPECT_EQ(text.back(), u'B') << pieceSize;

        text.clear();
        EXPECT_FALSE(files::detail::Converter(Encoding::utf8)
                         .decode(utf8, text, files::detail::OnError::stop, pieceSize))
            << pieceSize;
        text.clear();
        files::detail::Converter(Encoding::utf8)
            .decode(utf8, text, files::detail::OnError::replace, pieceSize);
        // The two bytes left of the cut character give one U+FFFD together, even when they arrive
        // in separate pieces.
        EXPECT_EQ(text, u"a\uFFFD") << pieceSize;
    }
}

} // namespace
