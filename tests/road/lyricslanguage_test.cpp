// The languages that --lyrics-language takes and those that ID3v2 frames carry, each brought to
// the one form in which they are compared.

#include "road/lyricslanguage.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace quillamy;

// Runs two functions over rows of the same shape, a given name and the code expected for it, or
// nothing where the name is refused. The first accepts a user's spellings and brings them to one
// bibliographic code, while the second takes the language of a frame, lowers its case and
// otherwise keeps its letters. Thus "zho" becomes "chi" in the first and stays "zho" in the
// second.
struct LanguageCase
{
    const char *name;
    std::string_view given;
    std::optional<std::string> language;

    // GoogleTest finds this function through the type of its argument and prints the name instead
    // of the raw bytes of the row.
    friend void PrintTo(const LanguageCase &row, std::ostream *out) { *out << row.name; }
};

class RoadLyricsLanguage : public testing::TestWithParam<LanguageCase>
{ };

TEST_P(RoadLyricsLanguage, bringsANameToItsBibliographicCode)
{
    const LanguageCase &row = GetParam();
    // Both sides are optional, and an empty one equals only another empty one, so this line covers
    // the refused names too.
    EXPECT_EQ(road::lyricsLanguage(row.given), row.language);
}

// A script or region after "-" or "_" is ignored, so "zh-Hans" gives the same as "zh". Three
// letters outside the table pass through, as "yue" does, but two letters outside it give nothing,
// and "chin" is not cut down to "chi".
INSTANTIATE_TEST_SUITE_P(
    Names, RoadLyricsLanguage,
    testing::Values(
        LanguageCase {"ThreeLetters", "chi", "chi"}, LanguageCase {"ThreeCapitals", "ENG", "eng"},
        LanguageCase {"TerminologyCode", "zho", "chi"},
        LanguageCase {"AnotherTerminologyCode", "deu", "ger"},
        LanguageCase {"ThreeLettersOutsideTheTable", "yue", "yue"},
        LanguageCase {"TwoLetters", "zh", "chi"}, LanguageCase {"TwoCapitals", "JA", "jpn"},
        LanguageCase {"TwoLettersWithAScript", "zh-Hans", "chi"},
        LanguageCase {"TwoLettersWithARegion", "en_GB", "eng"},
        LanguageCase {"TwoLettersOutsideTheTable", "qq", std::nullopt},
        LanguageCase {"OneLetter", "z", std::nullopt},
        LanguageCase {"FourLetters", "chin", std::nullopt},
        LanguageCase {"ADigit", "ch1", std::nullopt}, LanguageCase {"Empty", "", std::nullopt},
        LanguageCase {"OnlyARegion", "-CN", std::nullopt}),
    [](const testing::TestParamInfo<LanguageCase> &row) { return row.param.name; });

class RoadFrameLanguage : public testing::TestWithParam<LanguageCase>
{ };

TEST_P(RoadFrameLanguage, keepsAFramesLettersAndLeavesOutAnUnknownLanguage)
{
    const LanguageCase &row = GetParam();
    EXPECT_EQ(road::frameLanguage(row.given), row.language);
}

// The row of zero bytes gives its length, since a view made from the literal alone would stop at
// the first NUL and be empty.
INSTANTIATE_TEST_SUITE_P(
    Frames, RoadFrameLanguage,
    testing::Values(LanguageCase {"SmallLetters", "chi", "chi"},
                    LanguageCase {"TerminologyCodeAsWritten", "zho", "zho"},
                    LanguageCase {"Capitals", "ENG", "eng"},
                    LanguageCase {"UnknownByTheId3v2Mark", "XXX", std::nullopt},
                    LanguageCase {"Undetermined", "und", std::nullopt},
                    LanguageCase {"ZeroBytes", std::string_view("\0\0\0", 3), std::nullopt},
                    LanguageCase {"CutShort", "ch", std::nullopt}),
    [](const testing::TestParamInfo<LanguageCase> &row) { return row.param.name; });

} // namespace
