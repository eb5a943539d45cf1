// Bilingual lyrics through the conversion: each way services write a translation, in each mode,
// and the credit lines at the start.

#include "conversion/translations.h"
#include "conversion/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy::conversion;

// Closes each line with CR LF, the last one too, so an empty string in the list becomes an empty
// line of the file.
std::u16string joinLines(std::initializer_list<std::u16string_view> lines)
{
    std::u16string text;
    for (std::u16string_view line : lines)
        text.append(line).append(u"\r\n");
    return text;
}

// Turns UTF-16 into UTF-8, for failure messages and for comparison with narrow literals. The text
// must be well-formed: after a high surrogate the next unit is taken for its low half without
// being looked at.
std::string utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        char32_t c = text[k];
        // Joins a surrogate pair and steps over its second half. D840 DC00 gives 0x10000 + (0x40
        // << 10) + 0 = 0x20000. Without the step the low half would be written again as a
        // character of its own.
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++k] - 0xDC00);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes hold 11 bits: é, 0xE9, gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes hold 16 bits, 4 + 6 + 6: 君, 0x541B, gives E5 90 9B.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Only a joined pair gets here, since a single unit is below 0x10000: 0x20000 gives F0
            // A0 80 80.
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The lyric of each timeline entry in time order, without header block and line ends. The lines
// are copies, so they outlive the workspace, which in many calls here is a temporary.
std::vector<std::u16string> resultLines(const Workspace &workspace)
{
    std::vector<std::u16string> lines;
    for (const TimelineEntry &entry : workspace.entries())
        lines.emplace_back(workspace.entrytext(entry));
    return lines;
}

// Puts a bar before each line, so that one string tells an empty line from no line: a list with
// one empty text gives "|", an empty list gives "". A mismatch then prints both lists whole and
// readable.
std::string shown(const std::vector<std::u16string> &lines)
{
    std::string out;
    for (const std::u16string &line : lines)
        out += "|" + utf8(line);
    return out;
}

// The modes that work on translations. keep is left out because it is the baseline they are
// compared with, and it still shows marks and word timing lines.
constexpr std::array modes {Translations::original, Translations::translation, Translations::both};

// One file and what it must become. The lists for the modes hold lyric lines only, in time order,
// and are compared as a whole, so order counts as much as content.
struct Convention
{
    const char *name;
    std::u16string text;
    // The result's lines in each mode; keep is the result without the step.
    std::vector<std::u16string> keep;
    // Originals only; a line that has no translation counts as an original.
    std::vector<std::u16string> original;
    // A translation stands in its original's place and a line without one stays, so this list is
    // as long as `original`.
    std::vector<std::u16string> translation;
    // Each translation follows its original, even where the file has it first.
    std::vector<std::u16string> both;
    // The lines that are translations, which `original` must not hold where an original exists.
    std::vector<std::u16string> translations;
};

std::vector<Convention> conventions()
{
    // A [tr:…] mark makes a line the translation whatever its order, and a [tt] line is gone in
    // the modes other than keep. An untimed line takes the times of the timed line above it:
    // 似乎都很遥远 follows a line tagged 00:22 and 01:40, and so appears twice.
    return {
        {"sameTimeTwice",
         joinLines({u"[ti:夜に駆ける]", u"[00:15.01]沈むように溶けてゆくように",
                    u"[00:15.01]像是沉没一般 像是融化一般", u"[00:18.50]二人だけの空が広がる夜に",
                    u"[00:18.50]在只属于两人的夜空下"}),
         {u"沈むように溶けてゆくように", u"像是沉没一般 像是融化一般", u"二人だけの空が広がる夜に",
          u"在只属于两人的夜空下"},
         {u"沈むように溶けてゆくように", u"二人だけの空が広がる夜に"},
         {u"像是沉没一般 像是融化一般", u"在只属于两人的夜空下"},
         {u"沈むように溶けてゆくように", u"像是沉没一般 像是融化一般", u"二人だけの空が広がる夜に",
          u"在只属于两人的夜空下"},
         {u"像是沉没一般 像是融化一般", u"在只属于两人的夜空下"}},
        {"translationTagWithWordTimingLines",
         joinLines({u"[00:15.019]君の名前を呼んだ", u"[00:15.019][tr:zh-Hans]呼唤了你的名字",
                    u"[00:15.019][tt]<0,0><614,5><1228,8>", u"[00:20.500]Second line of the song",
                    u"[00:20.500][tt]<0,0><300,6>", u"[00:20.500][tr:zh-Hans]歌的第二行"}),
         {u"君の名前を呼んだ", u"[tr:zh-Hans]呼唤了你的名字", u"[tt]<0,0><614,5><1228,8>",
          u"Second line of the song", u"[tt]<0,0><300,6>", u"[tr:zh-Hans]歌的第二行"},
         {u"君の名前を呼んだ", u"Second line of the song"},
         {u"呼唤了你的名字", u"歌的第二行"},
         {u"君の名前を呼んだ", u"呼唤了你的名字", u"Second line of the song", u"歌的第二行"},
         {u"呼唤了你的名字", u"歌的第二行"}},
        {"shortTranslationTagCutOffAsATag",
         // "[tr:en]" is short enough to be cut off as a tag when a long text follows it.
         joinLines({u"[00:25.00]君と二人で", u"[00:25.00][tr:en]With you, the two of us",
                    u"[00:28.00][tr:en]Before its original", u"[00:28.00]夜明け前"}),
         {u"君と二人で", u"With you, the two of us", u"Before its original", u"夜明け前"},
         {u"君と二人で", u"夜明け前"},
         {u"With you, the two of us", u"Before its original"},
         {u"君と二人で", u"With you, the two of us", u"夜明け前", u"Before its original"},
         {u"With you, the two of us", u"Before its original"}},
        {"untimedNextLine",
         joinLines({u"[00:18.50]Yesterday all my troubles", u"昨日 我所有的烦恼",
                    u"[00:22.00][01:40.00]seemed so far away", u"似乎都很遥远",
                    u"[00:25.00]Now it looks as though"}),
         {u"Yesterday all my troubles", u"seemed so far away", u"Now it looks as though",
          u"seemed so far away"},
         {u"Yesterday all my troubles", u"seemed so far away", u"Now it looks as though",
          u"seemed so far away"},
         {u"昨日 我所有的烦恼", u"似乎都很遥远", u"Now it looks as though", u"似乎都很遥远"},
         {u"Yesterday all my troubles", u"昨日 我所有的烦恼", u"seemed so far away",
          u"似乎都很遥远", u"Now it looks as though", u"seemed so far away", u"似乎都很遥远"},
         {u"昨日 我所有的烦恼", u"似乎都很遥远"}},
        {"untimedLineWithoutLettersIsNoTranslation",
         // Notes and rulers between timed lines translate nothing; a later untimed
         // line with letters still translates its original.
         joinLines({u"[00:01.00]First english line", u"♪♪♪", u"[00:02.00]Second english line",
                    u"---", u"[00:03.00]Third english line", u"2024",
                    u"[00:04.00]Fourth english line", u"第四行"}),
         {u"First english line", u"Second english line", u"Third english line",
          u"Fourth english line"},
         {u"First english line", u"Second english line", u"Third english line",
          u"Fourth english line"},
         {u"First english line", u"Second english line", u"Third english line", u"第四行"},
         {u"First english line", u"Second english line", u"Third english line",
          u"Fourth english line", u"第四行"},
         {u"第四行"}},
        {"chineseSongWithEnglishTranslation",
         joinLines({u"[ar:周杰伦]", u"[00:10.00]故事的小黄花",
                    u"[00:10.00]The little yellow flower", u"[00:14.00]从出生那年就飘着",
                    u"[00:14.00]Has drifted since the year I was born"}),
         {u"故事的小黄花", u"The little yellow flower", u"从出生那年就飘着",
          u"Has drifted since the year I was born"},
         {u"故事的小黄花", u"从出生那年就飘着"},
         {u"The little yellow flower", u"Has drifted since the year I was born"},
         {u"故事的小黄花", u"The little yellow flower", u"从出生那年就飘着",
          u"Has drifted since the year I was born"},
         {u"The little yellow flower", u"Has drifted since the year I was born"}},
        {"sameTimeDuetKeepsBothSingers",
         joinLines({u"[00:10.00]我在这里等你", u"[00:10.00]你在那里等我", u"[00:12.00]我们一起唱",
                    u"[00:12.00]We sing together", u"[00:16.00]Darling I am here",
                    u"[00:16.00]Darling so am I"}),
         {u"我在这里等你", u"你在那里等我", u"我们一起唱", u"We sing together",
          u"Darling I am here", u"Darling so am I"},
         {u"我在这里等你", u"你在那里等我", u"我们一起唱", u"Darling I am here",
          u"Darling so am I"},
         {u"我在这里等你", u"你在那里等我", u"We sing together", u"Darling I am here",
          u"Darling so am I"},
         {u"我在这里等你", u"你在那里等我", u"我们一起唱", u"We sing together",
          u"Darling I am here", u"Darling so am I"},
         {u"We sing together"}},
        {"sameTimeInTwoPrecisions",
         joinLines({u"[00:15.01]君が好き", u"[00:15.010]我喜欢你", u"[00:15.011]もう一度"}),
         {u"君が好き", u"我喜欢你", u"もう一度"},
         {u"君が好き", u"もう一度"},
         {u"我喜欢你", u"もう一度"},
         {u"君が好き", u"我喜欢你", u"もう一度"},
         {u"我喜欢你"}},
        {"monolingualFileIsLeftAsItIs",
         joinLines(
             {u"[00:01.00]第一句", u"[00:03.00]第二句", u"", u"[00:05.00]♪♪", u"[00:05.00]第三句"}),
         {u"第一句", u"第二句", u"♪♪", u"第三句"},
         {u"第一句", u"第二句", u"♪♪", u"第三句"},
         {u"第一句", u"第二句", u"♪♪", u"第三句"},
         {u"第一句", u"第二句", u"♪♪", u"第三句"},
         {}},
    };
}

// Converts with this one step set and the others left at their defaults.
Workspace convertedIn(const std::u16string &text, Translations translations)
{
    Workspace workspace;
    workspace.convert(text, Steps {.translations = translations});
    return workspace;
}

// keep must equal a conversion without steps in the problems as well as in the text, so marks
// taken for malformed tags are still reported.
TEST(Translations, keepGivesTheResultOfTheConversionWithoutTheStep)
{
    for (const Convention &row : conventions()) {
        Workspace plain;
        plain.convert(row.text);
        const Workspace kept = convertedIn(row.text, Translations::keep);
        EXPECT_EQ(kept.txtall(), plain.txtall()) << row.name;
        EXPECT_EQ(kept.problems().messages(), plain.problems().messages()) << row.name;
        EXPECT_EQ(shown(resultLines(kept)), shown(row.keep)) << row.name;
    }
}

TEST(Translations, eachConventionGivesTheLinesOfEachMode)
{
    for (const Convention &row : conventions()) {
        EXPECT_EQ(shown(resultLines(convertedIn(row.text, Translations::original))),
                  shown(row.original))
            << row.name;
        EXPECT_EQ(shown(resultLines(convertedIn(row.text, Translations::translation))),
                  shown(row.translation))
            << row.name;
        EXPECT_EQ(shown(resultLines(convertedIn(row.text, Translations::both))), shown(row.both))
            << row.name;
    }
}

TEST(Translations, noModeButKeepHoldsAMarkOrAWordTimingLine)
{
    for (const Convention &row : conventions()) {
        for (const Translations mode : modes) {
            const Workspace workspace = convertedIn(row.text, mode);
            for (const std::u16string &line : resultLines(workspace)) {
                // In the results of keep these marks stand at the start of the lyric, as in
                // [tr:zh-Hans]呼唤了你的名字, so looking at the start is enough.
                EXPECT_FALSE(line.starts_with(u"[tr:")) << row.name << " " << utf8(line);
                EXPECT_FALSE(line.starts_with(u"[tt]")) << row.name << " " << utf8(line);
            }
            // The header block is the step's concern nowhere.
            EXPECT_EQ(workspace.txthead(), convertedIn(row.text, Translations::keep).txthead())
                << row.name;
        }
    }
}

TEST(Translations, originalHoldsNoTranslationAndTranslationNoTranslatedOriginal)
{
    for (const Convention &row : conventions()) {
        const std::vector<std::u16string> originals =
            resultLines(convertedIn(row.text, Translations::original));
        // The text must be missing altogether, which can be asked because no row has the same text
        // as an original and as a translation.
        for (const std::u16string &translation : row.translations)
            EXPECT_EQ(std::count(originals.begin(), originals.end(), translation), 0)
                << row.name << " " << utf8(translation);
        // Every line of `original` that has a translation is gone from `translation`, and the
        // two modes have a line for every original each.
        const std::vector<std::u16string> translated =
            resultLines(convertedIn(row.text, Translations::translation));
        // An untranslated line lost in one mode would show here as a shorter list. In
        // sameTimeTwice both modes give two lines, and `both` gives four.
        EXPECT_EQ(originals.size(), translated.size()) << row.name;
        const std::vector<std::u16string> both =
            resultLines(convertedIn(row.text, Translations::both));
        EXPECT_GE(both.size(), originals.size()) << row.name;
    }
}

// [tr:en] has seven characters, the length of a tag like [00:25], and enough text follows it, so
// the splitter takes it for a second tag. With keep it is therefore logged as malformed.
TEST(Translations, aMarkCutOffAsATagIsNoProblemBesideKeep)
{
    const std::u16string text =
        joinLines({u"[00:25.00]君と二人で", u"[00:25.00][tr:en]With you, the two of us",
                   u"[00:26.00][00:2x.00]壊れた"});
    const Workspace kept = convertedIn(text, Translations::keep);
    ASSERT_EQ(kept.problems().wrongcount(), 2U);
    EXPECT_EQ(utf8(kept.problems().message(1)),
              "正文第2行第2个时间标记[tr:en]格式有误，在该时间点不予显示！");
    for (const Translations mode : modes) {
        const Workspace workspace = convertedIn(text, mode);
        // The malformed time tag is told as before, the mark is not.
        ASSERT_EQ(workspace.problems().wrongcount(), 1U);
        // The message that was second with keep is now first. A message does not hold its own
        // number in the log, so the two compare equal.
        EXPECT_EQ(workspace.problems().message(1), kept.problems().message(2));
    }
}

TEST(Translations, wordTimesAreStrippedFromTranslationsToo)
{
    // The second line starts with a word time, not a tag, so it is untimed and translates the line
    // above. Both then stand at 00:01.00 without their word times.
    const std::u16string text =
        joinLines({u"[00:01.00]<00:01.00>君<00:01.50>と", u"<00:01.00>和<00:01.50>你"});
    Workspace workspace;
    workspace.convert(text,
                      Steps {.wordTimes = WordTimes::strip, .translations = Translations::both});
    EXPECT_EQ(shown(resultLines(workspace)), "|君と|和你");
}

// One workspace converts three times. Roles left over from the first run would show as a
// difference in the second, or in the last, which asks for no step.
TEST(Translations, convertsTwiceToTheSameResult)
{
    for (const Convention &row : conventions()) {
        Workspace workspace;
        workspace.convert(row.text, Steps {.translations = Translations::both});
        const std::u16string first = workspace.txtall();
        workspace.convert(row.text, Steps {.translations = Translations::both});
        EXPECT_EQ(workspace.txtall(), first) << row.name;
        // And the workspace holds no role of the earlier file in a conversion that keeps.
        workspace.convert(row.text);
        EXPECT_EQ(shown(resultLines(workspace)), shown(row.keep)) << row.name;
    }
}

// A mixed text gets one script: kana wins over han, since Japanese mixes both, and han wins over
// latin words. Signs without letters give none. The last row is a surrogate pair, which must be
// read as one character to be known as an ideograph.
TEST(Translations, scriptsOfLyricTexts)
{
    struct Row
    {
        const char *name;
        std::u16string_view text;
        Script script;
    };
    const std::array rows {
        Row {"chinese", u"故事的小黄花", Script::han},
        Row {"chineseWithEnglishWords", u"Oh 我的天 baby", Script::han},
        Row {"japaneseKanaAndKanji", u"夜に駆ける", Script::kana},
        Row {"japaneseKatakana", u"ラブソング", Script::kana},
        Row {"korean", u"사랑해요", Script::hangul},
        Row {"english", u"I love you", Script::latin},
        Row {"french", u"À bientôt", Script::latin},
        Row {"fullWidthLatin", u"ＬＯＶＥ", Script::latin},
        Row {"russian", u"Привет", Script::other},
        Row {"punctuationOnly", u"♪♪ …", Script::none},
        Row {"empty", u"", Script::none},
        Row {"ideographBeyondThePlane", u"\U00020000", Script::han},
    };
    for (const Row &row : rows)
        EXPECT_EQ(scriptOf(row.text), row.script) << row.name;
}

// A credit needs a known word at the start and a colon after it, ASCII or full-width, with blanks
// allowed before either; case does not matter. The word alone, or inside a sentence, is lyric.
TEST(Credits, creditTexts)
{
    struct Row
    {
        const char *name;
        std::u16string_view text;
        bool credit;
    };
    const std::array rows {
        Row {"lyricistWithSpacedColon", u"作词 : 方文山", true},
        Row {"composerFullWidthColon", u"作曲：周杰伦", true},
        Row {"traditionalLyricist", u"作詞：方文山", true},
        Row {"arranger", u"编曲:钟兴民", true},
        Row {"traditionalArranger", u"編曲 ： 林迈可", true},
        Row {"producer", u"制作人：周杰伦", true},
        Row {"traditionalProducer", u"製作人:周杰倫", true},
        Row {"singer", u"演唱：周杰伦", true},
        Row {"leadingBlanks", u"  　作词：方文山", true},
        Row {"lyricsByAnyCase", u"LYRICS BY: Vincent Fang", true},
        Row {"composedBy", u"Composed by : Jay Chou", true},
        Row {"wordWithoutColon", u"作词 方文山", false},
        Row {"lyricMentioningTheWord", u"我为你作曲一首", false},
        Row {"englishLyric", u"Lyrics by the fire", false},
        Row {"emptyAfterWord", u"作词", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(isCreditText(row.text), row.credit) << row.name;
}

TEST(Credits, dropsTheCreditLinesAtTheStartOnlyWhenAsked)
{
    struct Row
    {
        const char *name;
        std::u16string text;
        // The lines left with dropCredits, in the form `shown` gives.
        std::string dropped;
    };
    // One line that is no credit may come first, as a title does, and the credits after it still
    // go. An empty line between credits stays, which is the empty place between two bars, and does
    // not end the search. In creditAfterTheLyricBegan two lines with text come first, so the
    // credit stays.
    const std::array rows {
        Row {"titleThenCredits",
             joinLines({u"[00:00.00]晴天 - 周杰伦", u"[00:00.50]作词 : 方文山", u"[00:01.00]",
                        u"[00:01.50]作曲 : 周杰伦", u"[00:02.00]编曲：钟兴民",
                        u"[00:20.00]故事的小黄花", u"[00:25.00]作曲：不是开头的这一行"}),
             "|晴天 - 周杰伦||故事的小黄花|作曲：不是开头的这一行"},
        Row {"creditsFirst",
             joinLines({u"[00:00.00]作词：方文山", u"[00:00.00]作曲：周杰伦", u"[00:12.00]第一句"}),
             "|第一句"},
        Row {"noCredits", joinLines({u"[00:10.00]第一句", u"[00:12.00]第二句"}), "|第一句|第二句"},
        Row {"creditAfterTheLyricBegan",
             joinLines({u"[00:00.00]歌名", u"[00:10.00]第一句", u"[00:12.00]演唱：某人"}),
             "|歌名|第一句|演唱：某人"},
    };
    for (const Row &row : rows) {
        Workspace kept;
        kept.convert(row.text, Steps {});
        Workspace plain;
        plain.convert(row.text);
        EXPECT_EQ(kept.txtall(), plain.txtall()) << row.name;
        Workspace dropped;
        dropped.convert(row.text, Steps {.dropCredits = true});
        EXPECT_EQ(shown(resultLines(dropped)), row.dropped) << row.name;
        // Dropping credits changes the timeline only, not what is reported about the file.
        EXPECT_EQ(dropped.problems().messages(), plain.problems().messages()) << row.name;
    }
}

} // namespace
