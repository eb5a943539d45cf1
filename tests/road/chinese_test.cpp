// The Chinese shaping step: OpenCC's conversions on texts, each on its own and exactly round
// tripped where OpenCC has nothing to change, and on a converted workspace through the road.

#include "conversion/workspace.h"
#include "road/chinese.h"
#include "road/output.h"
#include "road/shaping.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace quillamy;

// Tests the Chinese conversion at three levels: plain strings through a loaded conversion, the
// character sets that tell the two scripts apart, and a workspace converted through the road and
// written as text, LRC and JSON. Conversions by name come mostly from loaded(), which records a
// failed load as a test failure and then returns null, so a test that calls the conversion itself
// asserts on the pointer first. The shaping tests convert one workspace several times, so they
// also show that a later run without the step keeps nothing from the run before.
std::shared_ptr<const road::ChineseConversion> loaded(std::string_view name)
{
    auto conversion = road::ChineseConversion::load(name);
    EXPECT_TRUE(conversion) << conversion.error().reason;
    return conversion ? *conversion : nullptr;
}

TEST(ChineseConversion, offersOpenCCsConversionsByTheirNames)
{
    const auto names = road::chineseConversions();
    // The vectors are compared element by element, so a name that is added, dropped or moved fails
    // here.
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()),
              (std::vector<std::string_view> {"s2t", "s2tw", "s2twp", "s2hk", "t2s", "tw2s",
                                              "tw2sp", "hk2s"}));
    for (const std::string_view name : names) {
        const auto conversion = loaded(name);
        // The assertion leaves the test here, because the next line would dereference a null
        // pointer.
        ASSERT_NE(conversion, nullptr) << name;
        EXPECT_EQ(conversion->name(), name);
    }
}

TEST(ChineseConversion, failsWithAReasonForAnUnknownNameOrMissingData)
{
    const auto unknown = road::ChineseConversion::load("s2j");
    ASSERT_FALSE(unknown);
    // The reason has to repeat the name that was asked for, so that whoever reads it can see which
    // one was not known.
    EXPECT_NE(unknown.error().reason.find("s2j"), std::string::npos);

    // The name "s2t" is a known one, so with an empty data folder the load can fail only for want
    // of its data.
    const test::TemporaryDirectory empty;
    const auto missing = road::ChineseConversion::load("s2t", empty.path());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().reason.find("OpenCC"), std::string::npos) << missing.error().reason;
}

TEST(ChineseConversion, neverTakesAConfigurationInTheWorkingFolderForOpenCCsOwn)
{
    const test::TemporaryDirectory folder;
    // A decoy with the name of a real configuration but no settings in it. If the load looked in
    // the working folder first, it would pick this one up.
    ASSERT_TRUE(test::writeBytes(folder / "s2t.json", "{}"));
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is changed for the load alone and put
    // back before any assertion can leave the test.
    std::filesystem::current_path(folder.path());
    const auto found = road::ChineseConversion::load("s2t");
    std::filesystem::current_path(before);
    ASSERT_TRUE(found) << found.error().reason;
    // A successful load is not enough: the converted phrase shows that real conversion data stands
    // behind it.
    EXPECT_EQ((*found)->convert(u"头发"), u"頭髮");
}

TEST(ChineseConversion, convertsEachTextOnItsOwnAndKeepsWhatItCannotConvert)
{
    const auto s2t = loaded("s2t");
    ASSERT_NE(s2t, nullptr);
    struct Row
    {
        const char *name;
        std::u16string text;
        std::u16string converted;
    };
    // Each row is a text and what s2t must make of it. The result depends on the phrase: 后 stays
    // in 天后 but becomes 後 in 后来, and 发 becomes 髮 after 头 but 發 when U+FFFD stands between them.
    // The row with a NUL gives its length of 5, since a string built from the bare literal would
    // end at the NUL.
    const std::vector<Row> rows = {
        {"phrases", u"天后的头发很干净", u"天后的頭髮很乾淨"},
        {"empty", u"", u""},
        {"latinAndDigits", u"La la la 123 (07)", u"La la la 123 (07)"},
        // "天" ends one text and "后" starts the next: no phrase reaches across.
        {"endOfAPhrase", u"天", u"天"},
        {"startOfAPhrase", u"后来", u"後來"},
        {"nulBetweenWords", std::u16string(u"头发\0干净", 5), std::u16string(u"頭髮\0乾淨", 5)},
        {"loneSurrogates", u"\xD800头发\xDC00", u"\xD800頭髮\xDC00"},
        {"beyondTheBasicPlane", u"𠀀头发😀", u"𠀀頭髮😀"},
        {"replacementCharacter", u"头\uFFFD发", u"頭\uFFFD發"},
    };
    // The views point into the strings of rows, which is const and outlives them, so nothing is
    // copied.
    std::vector<std::u16string_view> texts;
    for (const Row &row : rows)
        texts.push_back(row.text);
    const std::vector<std::u16string> converted = s2t->convert(texts);
    // One result is expected for each text, in the same order. The count is asserted first because
    // the loop uses k on both vectors.
    ASSERT_EQ(converted.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(converted[k], rows[k].converted) << rows[k].name;
        // The overload for a single text has to agree with the batch, which shows that a text's
        // neighbours in the batch do not affect it.
        EXPECT_EQ(s2t->convert(rows[k].text), rows[k].converted) << rows[k].name;
    }
}

TEST(ChineseConversion, givesTheSameOverManyThreadsAsOnOne)
{
    const auto s2twp = loaded("s2twp");
    ASSERT_NE(s2twp, nullptr);
    std::vector<std::u16string> lines;
    // The lines differ in length, with 0 to 12 extra 头, and every fifth has a NUL inside. With
    // 20000 of them, a result that is lost, doubled or put in the wrong place by a thread shows up
    // in the comparison.
    for (int k = 0; k < 20000; ++k)
        lines.push_back(u"软件" + std::u16string(static_cast<std::size_t>(k % 13), u'头') +
                        u"发和鼠标" + (k % 5 == 0 ? std::u16string(1, u'\0') : u"") + u"干净");
    // These views stay valid only while lines is neither resized nor changed.
    const std::vector<std::u16string_view> texts(lines.begin(), lines.end());
    const std::vector<std::u16string> one = s2twp->convert(texts);
    const std::vector<std::u16string> many = s2twp->convert(texts, {.threads = 8});
    EXPECT_EQ(one, many);
    EXPECT_EQ(one.front(), std::u16string(u"軟體發和滑鼠\0乾淨", 9));
}

TEST(ChineseScripts, holdTheCharactersThatOnlyOneScriptWrites)
{
    const conversion::ChineseScripts &scripts = road::chineseScripts();
    const auto in = [](const std::vector<char32_t> &set, char32_t c) {
        return std::binary_search(set.begin(), set.end(), c);
    };
    // The binary search in the helper above gives meaningful answers only on sorted sets, so the
    // order is asserted before the first lookup.
    ASSERT_TRUE(std::is_sorted(scripts.simplifiedOnly.begin(), scripts.simplifiedOnly.end()));
    ASSERT_TRUE(std::is_sorted(scripts.traditionalOnly.begin(), scripts.traditionalOnly.end()));
    for (const char32_t c : {U'发', U'头', U'们', U'钟', U'软'})
        EXPECT_TRUE(in(scripts.simplifiedOnly, c) && !in(scripts.traditionalOnly, c))
            << static_cast<std::uint32_t>(c);
    for (const char32_t c : {U'發', U'髮', U'頭', U'們', U'鐘', U'軟'})
        EXPECT_TRUE(in(scripts.traditionalOnly, c) && !in(scripts.simplifiedOnly, c))
            << static_cast<std::uint32_t>(c);
    // Written in both: 后 (皇后), 干 (干戈), 乾 (乾坤), 天, and what is not Chinese.
    for (const char32_t c : {U'后', U'干', U'乾', U'天', U'a', U'あ'})
        EXPECT_FALSE(in(scripts.simplifiedOnly, c) || in(scripts.traditionalOnly, c))
            << static_cast<std::uint32_t>(c);
    // The two sets share no character, so finding one in either set decides its script.
    for (const char32_t c : scripts.simplifiedOnly)
        EXPECT_FALSE(in(scripts.traditionalOnly, c)) << static_cast<std::uint32_t>(c);

    const test::TemporaryDirectory empty;
    // A folder without the data gives two empty sets instead of an error, so a caller has to
    // expect sets that hold nothing.
    const conversion::ChineseScripts none = road::chineseScripts(empty.path());
    EXPECT_TRUE(none.simplifiedOnly.empty());
    EXPECT_TRUE(none.traditionalOnly.empty());
}

TEST(ChineseShaping, convertsTheLyricAndHeaderValuesButNotTheLabelsOrProblems)
{
    conversion::Workspace workspace;
    // The lyric has two header values, a line with two time tags, and a line with a malformed tag,
    // which is dropped and leaves a problem behind.
    const std::u16string lyric = u"[ti:头发]\n[al:干净]\n[00:02.00][00:04.00]天后\n"
                                 u"[0x:01.00]坏的头发\n[00:01.00]头发\n[00:03.00]天后\n";
    // The first run goes without the step and gives the text and the messages that the later runs
    // are compared with.
    road::convert(workspace, lyric);
    const std::u16string plain = workspace.txtall();
    const std::vector<std::u16string> plainProblems = workspace.problems().messages();

    road::convert(workspace, lyric, {.chinese = loaded("s2t")});
    // The label 所属专辑 keeps its simplified characters while the value after it turns from 干净 to 乾淨.
    // The body lines stand in order of time, so 头发 at 1 second comes before the three lines of 天后.
    EXPECT_EQ(workspace.txtall(),
              u"     歌曲：頭髮\r\n     所属专辑：乾淨\r\n頭髮\r\n天后\r\n天后\r\n"
              u"天后\r\n");
    EXPECT_EQ(workspace.problems().messages(), plainProblems);
    // The problems still point at the text as it stands in the file.
    EXPECT_EQ(workspace.text().substr(workspace.problems().place(1).offset, 10), u"[0x:01.00]");

    road::convert(workspace, lyric);
    EXPECT_EQ(workspace.txtall(), plain);
}

TEST(ChineseShaping, convertsTheArtistTitleAndAlbumOfTheFormatsThatWriteTheirTags)
{
    // The clean LRC and JSON write the file's header lines themselves: the artist, title and
    // album stand in them as in the header block, other tags as they are.
    conversion::Workspace workspace;
    // The "by" tag holds 头发, a word that is converted in the title, so the results below show that
    // the kind of tag decides and not its text.
    const std::u16string lyric =
        u"[ti:头发乱了]\n[ar:天后王菲]\n[al:软件专辑]\n[by:头发]\n[00:01.00]干净的头发\n";
    const road::Writing lrc {.format = road::Format::lrc, .encoding = files::Encoding::utf8};
    const road::Writing json {.format = road::Format::json};
    road::convert(workspace, lyric, {.chinese = loaded("s2twp")});
    EXPECT_EQ(road::bytes(workspace, lrc),
              "[ti:頭髮亂了]\r\n[ar:天后王菲]\r\n[al:軟體專輯]\r\n"
              "[by:头发]\r\n[00:01.00]乾淨的頭髮\r\n");
    const std::string object = road::bytes(workspace, json);
    // The four tags are searched for as one unbroken string, which checks their order as well as
    // their values.
    EXPECT_NE(object.find(R"({"name":"ti","value":"頭髮亂了"},{"name":"ar","value":"天后王菲"},)"
                          R"({"name":"al","value":"軟體專輯"},{"name":"by","value":"头发"})"),
              std::string::npos)
        << object;

    // Converted again without the step, the workspace keeps nothing of the last one's.
    road::convert(workspace, lyric);
    EXPECT_TRUE(road::bytes(workspace, lrc)
                    .starts_with("[ti:头发乱了]\r\n[ar:天后王菲]\r\n"
                                 "[al:软件专辑]\r\n"));
}

} // namespace
