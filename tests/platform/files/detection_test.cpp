// Reading lyric files in the code page they were written in: what the bytes show, and what the
// user chose.

#include "platform/files/detection.h"
#include "platform/files/textcodec.h"
#include "tests/support/codepages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace quillamy;
using files::Encoding;
using test::encodeIn;

// Checks how bytes become text: which encoding decodeText picks by itself, what decodeAs gives for
// a code page that the caller names, and how broken bytes are replaced, counted and located. The
// lyrics are held as UTF-16 text, turned into bytes by encodeIn and compared with what decoding
// gives back. Tables of rows drive the parameterized tests, and plain tests take the cases that
// need steps of their own. For faults, withStrays breaks the bytes and withReplacements builds the
// text expected from them, so the two must be given matching places, one counted in bytes and the
// other in text.
enum class Mark { none, byteOrderMark };

struct ReadingCase
{
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores
    // and wants each name once in its table.
    const char *name;
    const char *codePage; // ICU's name of the code page the lyric is written in
    // A view, not a copy: the characters must outlive the rows, as literals and constants do.
    std::u16string_view lyric;
    Mark mark;
    Encoding read; // what detection reads it as

    // GoogleTest finds this by the argument's type and shows a failing row by its name instead of
    // a dump of its bytes.
    friend void PrintTo(const ReadingCase &row, std::ostream *out) { *out << row.name; }
};

// The mark goes in as the character U+FEFF before the text is encoded, so each code page gives it
// its own bytes: EF BB BF in UTF-8, FF FE in UTF-16LE.
std::string bytesOf(const ReadingCase &row)
{
    std::u16string text(row.lyric);
    if (row.mark == Mark::byteOrderMark)
        text.insert(0, 1, u'\uFEFF');
    return encodeIn(row.codePage, text);
}

class Detection : public testing::TestWithParam<ReadingCase>
{ };

// The expected text is the lyric without U+FEFF even in the marked rows, so a mark has to be
// reported by the flag and left out of the text.
TEST_P(Detection, readsEachCodePageAsWritten)
{
    const ReadingCase &row = GetParam();
    const files::DecodedText decoded = files::decodeText(bytesOf(row));
    EXPECT_EQ(decoded.text, row.lyric);
    EXPECT_EQ(files::displayName(decoded.encoding), files::displayName(row.read));
    EXPECT_EQ(decoded.byteOrderMark, row.mark == Mark::byteOrderMark);
    EXPECT_EQ(decoded.undecodable, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, Detection,
    testing::Values(
        ReadingCase {"Gb18030", "GB18030", test::simplifiedLyric, Mark::none, Encoding::gb18030},
        ReadingCase {"Gb18030OfTraditionalCharacters", "GB18030", test::traditionalLyric,
                     Mark::none, Encoding::gb18030},
        // Kana have the same bytes in GB18030 as in EUC-JP, which the detector then prefers.
        ReadingCase {"Gb18030OfJapanese", "GB18030", test::japaneseLyric, Mark::none,
                     Encoding::gb18030},
        ReadingCase {"Gb18030ThatLooksLikeUtf8", "GB18030", test::utf8LikeLyric, Mark::none,
                     Encoding::gb18030},
        ReadingCase {"Big5", "Big5", test::traditionalLyric, Mark::none, Encoding::big5},
        ReadingCase {"ShiftJis", "Shift_JIS", test::japaneseLyric, Mark::none, Encoding::shiftJis},
        ReadingCase {"EucJp", "EUC-JP", test::japaneseLyric, Mark::none, Encoding::eucJp},
        ReadingCase {"EucKr", "EUC-KR", test::koreanLyric, Mark::none, Encoding::eucKr},
        ReadingCase {"Utf8Simplified", "UTF-8", test::simplifiedLyric, Mark::none, Encoding::utf8},
        ReadingCase {"Utf8Japanese", "UTF-8", test::japaneseLyric, Mark::none, Encoding::utf8},
        ReadingCase {"Utf8Korean", "UTF-8", test::koreanLyric, Mark::none, Encoding::utf8},
        ReadingCase {"Utf16LeWithoutMark", "UTF-16LE", test::simplifiedLyric, Mark::none,
                     Encoding::utf16le},
        ReadingCase {"Utf16BeWithoutMark", "UTF-16BE", test::koreanLyric, Mark::none,
                     Encoding::utf16be},
        ReadingCase {"Utf8WithMark", "UTF-8", test::japaneseLyric, Mark::byteOrderMark,
                     Encoding::utf8},
        ReadingCase {"Utf16LeWithMark", "UTF-16LE", test::traditionalLyric, Mark::byteOrderMark,
                     Encoding::utf16le},
        ReadingCase {"Utf16BeWithMark", "UTF-16BE", test::japaneseLyric, Mark::byteOrderMark,
                     Encoding::utf16be},
        ReadingCase {"Utf32LeWithMark", "UTF-32LE", test::koreanLyric, Mark::byteOrderMark,
                     Encoding::utf32le},
        ReadingCase {"Utf32BeWithMark", "UTF-32BE", test::hongKongLyric, Mark::byteOrderMark,
                     Encoding::utf32be}),
    [](const testing::TestParamInfo<ReadingCase> &row) { return row.param.name; });

struct ChoiceCase
{
    const char *name;
    // Serves twice, for encodeIn and for CodePage::named, so it must be a name that both accept.
    const char *codePage; // as the user names it
    std::u16string_view lyric;
    Encoding read;

    friend void PrintTo(const ChoiceCase &row, std::ostream *out) { *out << row.name; }
};

// Rows run as CodePages/Choice; the plain tests below, also called Choice, take no row and do not
// use this class.
class Choice : public testing::TestWithParam<ChoiceCase>
{ };

TEST_P(Choice, readsTheChosenCodePage)
{
    const ChoiceCase &row = GetParam();
    const files::Outcome<files::CodePage> codePage = files::CodePage::named(row.codePage);
    // Ends the test here when the name is refused, since the lines below dereference the outcome.
    ASSERT_TRUE(codePage) << codePage.error().reason;
    EXPECT_EQ(codePage->encoding(), row.read);
    const files::DecodedText decoded =
        files::decodeAs(encodeIn(row.codePage, row.lyric), *codePage);
    EXPECT_EQ(decoded.text, row.lyric);
    EXPECT_EQ(decoded.encoding, row.read);
    EXPECT_EQ(decoded.undecodable, 0U);
}

// The rows vary the name as well as the code page: "csBig5", "sjis" and "euc-kr" must lead to the
// same encodings as the usual spellings.
INSTANTIATE_TEST_SUITE_P(
    CodePages, Choice,
    testing::Values(
        ChoiceCase {"Big5Hkscs", "Big5-HKSCS", test::hongKongLyric, Encoding::big5hkscs},
        ChoiceCase {"Big5ByAnotherName", "csBig5", test::traditionalLyric, Encoding::big5},
        ChoiceCase {"ShiftJisByAnotherName", "sjis", test::japaneseLyric, Encoding::shiftJis},
        ChoiceCase {"EucKrInSmallLetters", "euc-kr", test::koreanLyric, Encoding::eucKr},
        ChoiceCase {"Gb18030", "gb18030", test::simplifiedLyric, Encoding::gb18030},
        ChoiceCase {"Utf16Le", "UTF-16LE", test::traditionalLyric, Encoding::utf16le},
        // A code page that detection never gives is read by the name the user gave.
        ChoiceCase {"AnyCodePageIcuKnows", "windows-1252", u"[ti:Señor]\n[00:01.00]Café Noël\n",
                    Encoding::other}),
    [](const testing::TestParamInfo<ChoiceCase> &row) { return row.param.name; });

TEST(Choice, namesOnlyCodePagesThatIcuKnows)
{
    for (const char *name : {"", "nonsense", "big6"}) {
        const files::Outcome<files::CodePage> codePage = files::CodePage::named(name);
        ASSERT_FALSE(codePage) << name;
        // The reason has to quote the name as it was given, so that the user sees which one was
        // refused.
        EXPECT_NE(codePage.error().reason.find(name), std::string::npos);
    }
    const files::Outcome<files::CodePage> other = files::CodePage::named("windows-1252");
    ASSERT_TRUE(other);
    // A code page read as Encoding::other shows the name it was asked for by, while "big5", which
    // has an encoding of its own, comes back spelled "Big5".
    EXPECT_EQ(other->displayName(), "windows-1252");
    EXPECT_EQ(files::CodePage::named("big5")->displayName(), "Big5");
}

// The same bytes are read twice. EF BB BF is the mark in UTF-8 only; GB18030 writes U+FEFF as 84
// 31 95 33, so there the three bytes are read as part of the text and the flag stays false.
TEST(Choice, dropsTheMarkOfTheChosenCodePageOnly)
{
    const std::string marked = "\xEF\xBB\xBF" + encodeIn("UTF-8", test::simplifiedLyric);
    const files::DecodedText asUtf8 = files::decodeAs(marked, Encoding::utf8);
    EXPECT_TRUE(asUtf8.byteOrderMark);
    EXPECT_EQ(asUtf8.text, test::simplifiedLyric);
    const files::DecodedText asGb18030 = files::decodeAs(marked, Encoding::gb18030);
    EXPECT_FALSE(asGb18030.byteOrderMark);
    EXPECT_NE(asGb18030.text, test::simplifiedLyric);
}

TEST(Choice, aHongKongFileReadsAsBig5UntilBig5HkscsIsChosen)
{
    // ICU's detector has no answer of its own for the Hong Kong supplement, and its Big5 decodes
    // the supplement's characters without a fault, into the private use area.
    const std::string bytes = encodeIn("Big5-HKSCS", test::hongKongLyric);
    const files::DecodedText detected = files::decodeText(bytes);
    EXPECT_EQ(detected.encoding, Encoding::big5);
    EXPECT_NE(detected.text, test::hongKongLyric);
    // No byte was lost in the wrong reading: the same bytes give the lyric once its own code page
    // is chosen.
    EXPECT_EQ(files::decodeAs(bytes, Encoding::big5hkscs).text, test::hongKongLyric);
}

struct FaultCase
{
    const char *name;
    std::string bytes;
    std::u16string text;
    Encoding read;
    std::size_t undecodable;
    // Counted in UTF-16 units of the decoded text, not in bytes, and without the byte order mark:
    // a stray byte right after the mark is at 0.
    std::size_t firstUndecodable;

    friend void PrintTo(const FaultCase &row, std::ostream *out) { *out << row.name; }
};

// Offsets must be in ascending order and within the bytes. FF occurs nowhere in UTF-8 and starts
// no character in GB18030, so each stray makes one fault of its own.
std::string withStrays(std::string bytes, std::initializer_list<std::size_t> offsets)
{
    // From the last, so that each offset counts in the bytes as they were.
    for (auto offset = std::rbegin(offsets); offset != std::rend(offsets); ++offset)
        bytes.insert(*offset, 1, '\xFF');
    return bytes;
}

// The counterpart of withStrays for the expected text, with one U+FFFD for each fault. Positions
// are ascending and count in the text as it was: with {4, 20} the second replacement ends up at
// 21, because the first one moves it.
std::u16string withReplacements(std::u16string_view text, std::initializer_list<std::size_t> at)
{
    std::u16string replaced(text);
    for (auto position = std::rbegin(at); position != std::rend(at); ++position)
        replaced.insert(*position, 1, u'\uFFFD');
    return replaced;
}

// Where the lyric's third line, "[00:01.00]…", starts: in the text, and in its bytes in a code
// page.
const std::size_t thirdLine = test::simplifiedLyric.find(u"[00");
// Encodes what stands before the third line and counts the bytes, because the offset depends on
// the code page: a Chinese character of the lyric takes three bytes in UTF-8 but usually two in
// GB18030.
std::size_t thirdLineBytes(const char *codePage)
{
    return encodeIn(codePage, test::simplifiedLyric.substr(0, thirdLine)).size();
}

class Faults : public testing::TestWithParam<FaultCase>
{ };

TEST_P(Faults, areReplacedCountedAndFound)
{
    const FaultCase &row = GetParam();
    const files::DecodedText decoded = files::decodeText(row.bytes);
    EXPECT_EQ(decoded.text, row.text);
    // The fault must not turn detection towards another encoding.
    EXPECT_EQ(decoded.encoding, row.read);
    EXPECT_EQ(decoded.undecodable, row.undecodable);
    EXPECT_EQ(decoded.firstUndecodable, row.firstUndecodable);
}

// Places in bytes and in text have to name the same spot. In the first row the tag "[00:01.00]" is
// 10 bytes and 10 units, and the Chinese character after it is 3 bytes but 1 unit, hence 13 and
// 11. In the last row 12 characters fill 24 bytes of UTF-16, so the single byte left over becomes
// the replacement at 12.
INSTANTIATE_TEST_SUITE_P(
    Files, Faults,
    testing::Values(
        FaultCase {
            "StrayByteInUtf8",
            withStrays(encodeIn("UTF-8", test::simplifiedLyric), {thirdLineBytes("UTF-8") + 13}),
            withReplacements(test::simplifiedLyric, {thirdLine + 11}), Encoding::utf8, 1,
            thirdLine + 11},
        FaultCase {
            "TwoStrayBytesInUtf8",
            withStrays(encodeIn("UTF-8", test::simplifiedLyric), {4, thirdLineBytes("UTF-8")}),
            withReplacements(test::simplifiedLyric, {4, thirdLine}), Encoding::utf8, 2, 4},
        FaultCase {"StrayByteInUtf8WithMark",
                   "\xEF\xBB\xBF" + withStrays(encodeIn("UTF-8", test::koreanLyric), {0}),
                   withReplacements(test::koreanLyric, {0}), Encoding::utf8, 1, 0},
        FaultCase {
            "StrayByteInGb18030",
            withStrays(encodeIn("GB18030", test::simplifiedLyric), {thirdLineBytes("GB18030")}),
            withReplacements(test::simplifiedLyric, {thirdLine}), Encoding::gb18030, 1, thirdLine},
        FaultCase {"OddByteOfUtf16WithoutMark", encodeIn("UTF-16LE", u"[00:01.00]a\n") + "x",
                   u"[00:01.00]a\n\uFFFD", Encoding::utf16le, 1, 12}),
    [](const testing::TestParamInfo<FaultCase> &row) { return row.param.name; });

TEST(Faults, inAChosenCodePageAreCountedToo)
{
    // A lead byte without its second byte, before the last line end.
    std::string bytes = encodeIn("Big5", test::traditionalLyric);
    // A1 starts a two-byte character in Big5, but the line end after it cannot be a second byte.
    // So A1 alone is replaced and the line end must survive.
    bytes.insert(bytes.size() - 1, "\xA1");
    // The index of the final line end in the lyric, which is where the replacement goes; the line
    // end itself moves one further.
    const std::size_t last = test::traditionalLyric.size() - 1;
    const files::DecodedText decoded = files::decodeAs(bytes, Encoding::big5);
    EXPECT_EQ(decoded.text, withReplacements(test::traditionalLyric, {last}));
    EXPECT_EQ(decoded.undecodable, 1U);
    EXPECT_EQ(decoded.firstUndecodable, last);
}

TEST(Detection, looksPastTheAsciiInFrontOfTheText)
{
    // More ASCII lines than the prefix holds, then a lyric in Big5.
    std::string bytes;
    // Runs until the size is past prefixSize, so a prefix of that length holds nothing but ASCII,
    // which reads the same in UTF-8, Big5 and the other code pages that extend ASCII.
    while (bytes.size() <= files::detection::prefixSize)
        bytes += "[00:00.00]\n";
    const std::string ascii = bytes;
    bytes += encodeIn("Big5", test::traditionalLyric);
    const files::DecodedText decoded = files::decodeText(bytes);
    EXPECT_EQ(decoded.encoding, Encoding::big5);
    // ASCII takes one byte and one UTF-16 unit for each character, so its size in bytes is also
    // where the lyric starts in the text.
    EXPECT_EQ(decoded.text.substr(ascii.size()), test::traditionalLyric);
}

// An ASCII character in UTF-16 has one zero byte: the second of its pair in little endian, at odd
// offsets, and the first in big endian, at even ones.
TEST(Detection, takesUtf16ByZeroBytesOnOneSideOnly)
{
    // ASCII in UTF-16 is valid UTF-8 as well; the zero bytes decide.
    EXPECT_EQ(files::detection::unmarkedUtf16(encodeIn("UTF-16LE", u"[00:01.00]la\n")),
              Encoding::utf16le);
    EXPECT_EQ(files::detection::unmarkedUtf16(encodeIn("UTF-16BE", u"[00:01.00]la\n")),
              Encoding::utf16be);
    // Zeros at 1, 5 and 7 and at 2, 4 and 8, three on each side, so neither byte order fits. The
    // length is given because the literal would otherwise end at its first zero.
    EXPECT_EQ(files::detection::unmarkedUtf16(std::string("a\0\0b\0\0c\0\0d", 10)), std::nullopt);
    EXPECT_EQ(files::detection::unmarkedUtf16(encodeIn("UTF-8", test::simplifiedLyric)),
              std::nullopt);
    EXPECT_EQ(files::detection::unmarkedUtf16(""), std::nullopt);
    // A NUL character or two in UTF-8 are too few zero bytes for UTF-16.
    const std::u16string withNuls = std::u16string(test::simplifiedLyric) + u'\0' + u"a" + u'\0';
    EXPECT_EQ(files::detection::unmarkedUtf16(encodeIn("UTF-8", withNuls)), std::nullopt);
    // The NULs are characters of the text and must come through decoding, not end it.
    EXPECT_EQ(files::decodeText(encodeIn("UTF-8", withNuls)).text, withNuls);
}

} // namespace
