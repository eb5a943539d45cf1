// Detection of the code pages that lyric collections come in besides the Chinese ones, on natural
// sentences: Japanese in EUC-JP, Korean in CP949, Western, Cyrillic and Central European text in
// Windows' code pages, unmarked UTF-16 with many "一", and Chinese, which stays GB18030.

#include "platform/files/detection.h"
#include "platform/files/textcodec.h"
#include "tests/support/codepages.h"
#include "tests/support/naturallyrics.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace quillamy;
using files::Encoding;
using test::encodeIn;

struct NaturalCase
{
    const char *name;
    const char *codePage; // ICU's name of the code page the lyric is written in
    std::u16string_view lyric;
    Encoding read; // what detection reads it as
    std::optional<Encoding> alternative = std::nullopt; // the code page that came close

    friend void PrintTo(const NaturalCase &row, std::ostream *out) { *out << row.name; }
};

class NaturalText : public testing::TestWithParam<NaturalCase>
{ };

TEST_P(NaturalText, readsEachCodePageAsWritten)
{
    const NaturalCase &row = GetParam();
    const std::string bytes = encodeIn(row.codePage, row.lyric);
    const files::DecodedText decoded = files::decodeText(bytes);
    EXPECT_EQ(decoded.text, row.lyric);
    EXPECT_EQ(files::displayName(decoded.encoding), files::displayName(row.read));
    EXPECT_EQ(decoded.undecodable, 0U);
    EXPECT_EQ(decoded.alternative, row.alternative);
}

TEST_P(NaturalText, readsTheSameInPartsAsWhole)
{
    // Enough lines to be cut into parts, with the same start, which the detection looks at.
    const NaturalCase &row = GetParam();
    std::u16string lyric;
    while (lyric.size() < 4096)
        lyric += row.lyric;
    const std::string bytes = encodeIn(row.codePage, lyric);
    const files::DecodedText whole = files::decodeText(bytes);
    const files::DecodedText inParts =
        files::decodeTextInParts(bytes, {.threads = 4, .splitFrom = 1024});
    EXPECT_EQ(inParts.text, lyric);
    EXPECT_EQ(inParts.text, whole.text);
    EXPECT_EQ(inParts.encoding, whole.encoding);
    EXPECT_EQ(inParts.alternative, whole.alternative);
}

TEST_P(NaturalText, decidesOnTheFirstLinesAsOnTheWholeSample)
{
    // Long enough for a first look and a whole sample, every line in the code page again.
    const NaturalCase &row = GetParam();
    std::u16string lyric;
    while (lyric.size() < 2 * files::detection::sampleSize)
        lyric += row.lyric;
    const std::string bytes = encodeIn(row.codePage, lyric);
    using files::detection::Look;
    const files::detection::Detected first =
        files::detection::detect(bytes, files::detection::Detector::both, Look::firstLinesFirst);
    const files::detection::Detected whole =
        files::detection::detect(bytes, files::detection::Detector::both, Look::wholeSample);
    EXPECT_EQ(files::displayName(first.encoding), files::displayName(whole.encoding));
    EXPECT_EQ(first.alternative, whole.alternative);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, NaturalText,
    testing::Values(
        NaturalCase {"JapaneseInEucJp", "EUC-JP", test::japaneseSentences, Encoding::eucJp},
        NaturalCase {"OneLineOfJapaneseInEucJp", "EUC-JP", test::japaneseLine, Encoding::eucJp,
                     Encoding::gb18030},
        NaturalCase {"JapaneseInShiftJis", "Shift_JIS", test::japaneseSentences,
                     Encoding::shiftJis},
        NaturalCase {"KoreanInCp949", "windows-949-2000", test::koreanSentences, Encoding::cp949},
        NaturalCase {"EnglishWithWindowsQuotes", "windows-1252", test::englishSentences,
                     Encoding::windows1252},
        NaturalCase {"FrenchInWindows1252", "windows-1252", test::frenchSentences,
                     Encoding::windows1252},
        NaturalCase {"FrenchInLatin1", "ISO-8859-1", test::frenchSentences, Encoding::windows1252},
        NaturalCase {"GermanInWindows1252", "windows-1252", test::germanSentences,
                     Encoding::windows1252},
        NaturalCase {"GermanInLatin1", "ISO-8859-1", test::germanSentences, Encoding::windows1252},
        NaturalCase {"SpanishInWindows1252", "windows-1252", test::spanishSentences,
                     Encoding::windows1252},
        NaturalCase {"SpanishInLatin1", "ISO-8859-1", test::spanishSentences,
                     Encoding::windows1252},
        NaturalCase {"RussianInWindows1251", "windows-1251", test::russianSentences,
                     Encoding::windows1251},
        NaturalCase {"PolishInWindows1250", "windows-1250", test::polishSentences,
                     Encoding::windows1250},
        NaturalCase {"ChineseWithOnesInUtf16LeWithoutMark", "UTF-16LE", test::chineseWithOnes,
                     Encoding::utf16le},
        NaturalCase {"ChineseWithOnesInUtf16BeWithoutMark", "UTF-16BE", test::chineseWithOnes,
                     Encoding::utf16be},
        NaturalCase {"ChineseInGb18030", "GB18030", test::chineseSentences, Encoding::gb18030},
        NaturalCase {"ChineseWithOnesInGb18030", "GB18030", test::chineseWithOnes,
                     Encoding::gb18030},
        NaturalCase {"ChineseInGbk", "GBK", test::chineseSentences, Encoding::gb18030},
        NaturalCase {"ChineseInGb2312", "GB2312", test::chineseSentences, Encoding::gb18030},
        NaturalCase {"JapaneseInGb18030", "GB18030", test::japaneseSentences, Encoding::gb18030}),
    [](const testing::TestParamInfo<NaturalCase> &row) { return row.param.name; });

TEST(NaturalText, readsSyllablesOnlyCp949HasBeyondTheSampleInCp949)
{
    // The sample, 2 KiB of common syllables, decodes in EUC-KR; the rare ones stand after it.
    std::u16string lyric;
    while (lyric.size() < 3 * files::detection::sampleSize)
        lyric += test::koreanLyric;
    lyric += test::koreanSentences;
    const std::string bytes = encodeIn("windows-949-2000", lyric);
    const files::DecodedText decoded = files::decodeText(bytes);
    EXPECT_EQ(decoded.encoding, Encoding::cp949);
    EXPECT_EQ(decoded.text, lyric);
    EXPECT_EQ(decoded.undecodable, 0U);
    const files::DecodedText inParts =
        files::decodeTextInParts(bytes, {.threads = 4, .splitFrom = 1024});
    EXPECT_EQ(inParts.encoding, Encoding::cp949);
    EXPECT_EQ(inParts.text, lyric);

    // Korean in the common syllables alone is still EUC-KR.
    EXPECT_EQ(files::decodeText(encodeIn("EUC-KR", test::koreanLyric)).encoding, Encoding::eucKr);
}

TEST(NaturalText, aShortKoreanLineNamesEucKrAsTheCloseCodePage)
{
    const files::DecodedText korean = files::decodeText(encodeIn("EUC-KR", test::koreanShortLine));
    EXPECT_EQ(korean.encoding, Encoding::gb18030);
    EXPECT_EQ(korean.alternative, Encoding::eucKr);
    // Big5 reads the Hong Kong supplement as private-use characters without a fault, which
    // leaves no doubt that the file is in Big5-HKSCS.
    const files::DecodedText hongKong =
        files::decodeText(encodeIn("Big5-HKSCS", test::hongKongLyric));
    EXPECT_EQ(hongKong.encoding, Encoding::big5hkscs);
    EXPECT_EQ(hongKong.text, test::hongKongLyric);
    EXPECT_EQ(hongKong.alternative, std::nullopt);
    // Big5 that has none of the supplement's characters names no other code page.
    EXPECT_EQ(files::decodeText(encodeIn("Big5", test::traditionalLyric)).alternative,
              std::nullopt);
}

TEST(NaturalText, eachDetectorReadsTheChineseFilesAsGb18030)
{
    for (const files::detection::Detector detector :
         {files::detection::Detector::icu, files::detection::Detector::uchardet,
          files::detection::Detector::both}) {
        for (const std::u16string_view lyric : {test::simplifiedLyric, test::traditionalLyric,
                                                test::chineseSentences, test::utf8LikeLyric}) {
            const files::detection::Detected detected =
                files::detection::detect(encodeIn("GB18030", lyric), detector);
            EXPECT_EQ(detected.encoding, Encoding::gb18030)
                << static_cast<int>(detector) << " " << encodeIn("UTF-8", lyric);
        }
    }
}

TEST(NaturalText, aFewBytesThatAreNotAsciiStayGb18030)
{
    // As few letters as a single accented word are no evidence for a Western code page.
    const std::string bytes = encodeIn("windows-1252", u"[00:01.00]Café\n");
    EXPECT_EQ(files::decodeText(bytes).encoding, Encoding::gb18030);
}

struct ShownCase
{
    const char *name;
    Encoding encoding;
    const char *shown; // as messages name it
    const char *icuName; // the same code page by ICU's name
    std::u16string_view lyric;

    friend void PrintTo(const ShownCase &row, std::ostream *out) { *out << row.name; }
};

class NewCodePage : public testing::TestWithParam<ShownCase>
{ };

TEST_P(NewCodePage, isNamedForUsersAndReadsWhatIcuWrites)
{
    const ShownCase &row = GetParam();
    const files::CodePage codePage(row.encoding);
    EXPECT_EQ(codePage.displayName(), row.shown);
    EXPECT_EQ(files::displayName(row.encoding), row.shown);
    const files::DecodedText decoded = files::decodeAs(encodeIn(row.icuName, row.lyric), codePage);
    EXPECT_EQ(decoded.text, row.lyric);
    EXPECT_EQ(decoded.encoding, row.encoding);
    EXPECT_EQ(decoded.undecodable, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, NewCodePage,
    testing::Values(ShownCase {"Cp949", Encoding::cp949, "CP949", "windows-949",
                               test::koreanSentences},
                    ShownCase {"Windows1252", Encoding::windows1252, "Windows-1252", "cp1252",
                               test::englishSentences},
                    ShownCase {"Windows1251", Encoding::windows1251, "Windows-1251", "cp1251",
                               test::russianSentences},
                    ShownCase {"Windows1250", Encoding::windows1250, "Windows-1250", "cp1250",
                               test::polishSentences}),
    [](const testing::TestParamInfo<ShownCase> &row) { return row.param.name; });

} // namespace
