// lrc2txt on lyric files of natural sentences in the code pages that detection tells apart from
// GB18030: each converts to what its UTF-8 form converts to, and -v, the summary and --check name
// the code page, and the close one where there is one.

#include "tests/support/codepages.h"
#include "tests/support/files.h"
#include "tests/support/naturallyrics.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy::test;

class Lrc2txtNaturalText : public ::testing::Test
{
protected:
    TemporaryDirectory root;
    fs::path work = root / "work";

    void SetUp() override { fs::create_directories(work); }

    ProgramRun run(const std::vector<std::string> &arguments)
    {
        const ProgramRun outcome = runProgram(LRC2TXT, arguments, work, root.path(), {});
        EXPECT_FALSE(outcome.signalled) << "lrc2txt ended by a signal";
        return outcome;
    }
    void put(const std::string &name, std::string_view bytes)
    {
        ASSERT_TRUE(writeBytes(work / name, bytes)) << name;
    }
    // The result of the lyric in UTF-8, which is what every code page should give.
    std::string resultOfUtf8(std::u16string_view lyric)
    {
        put("utf8.lrc", encodeIn("UTF-8", lyric));
        const ProgramRun outcome = run({"--stdout", "--encoding", "utf-8", "utf8.lrc"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return outcome.out;
    }
};

struct NaturalCase
{
    const char *name;
    const char *codePage; // the lyric file's, as ICU names it
    std::u16string_view lyric;
    const char *readAs; // the name that -v gives
    const char *close = ""; // what -v adds about a code page that came close

    friend void PrintTo(const NaturalCase &row, std::ostream *out) { *out << row.name; }
};

class Lrc2txtCodePage : public Lrc2txtNaturalText, public ::testing::WithParamInterface<NaturalCase>
{ };

TEST_P(Lrc2txtCodePage, convertsAsTheUtf8FormAndSaysWhichItRead)
{
    const NaturalCase &row = GetParam();
    const std::string expected = resultOfUtf8(row.lyric);
    put("song.lrc", encodeIn(row.codePage, row.lyric));
    const ProgramRun verbose = run({"-v", "--stdout", "--encoding", "utf-8", "song.lrc"});
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_EQ(verbose.out, expected);
    EXPECT_EQ(verbose.err, "song.lrc：按 " + std::string(row.readAs) + " 读取" + row.close + "\n");

    // The summary of a batch names every code page other than UTF-8 and GB18030.
    const ProgramRun batch = run({"song.lrc", "utf8.lrc"});
    EXPECT_EQ(batch.status, 0) << batch.err;
    const bool usual = std::string_view(row.readAs) == "GB18030";
    EXPECT_EQ(batch.err,
              "lrc2txt: 共 2 个文件：已转换 2 个（其中有报错 0 个），失败 0 个" +
                  (usual ? std::string() : "；按 " + std::string(row.readAs) + " 读取 1 个") +
                  "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lyrics, Lrc2txtCodePage,
    ::testing::Values(
        NaturalCase {"JapaneseInEucJp", "EUC-JP", japaneseSentences, "EUC-JP"},
        NaturalCase {"OneLineOfJapaneseInEucJp", "EUC-JP", japaneseLine, "EUC-JP",
                     "（GB18030 也相差无几）"},
        NaturalCase {"KoreanInCp949", "windows-949-2000", koreanSentences, "CP949"},
        NaturalCase {"EnglishWithWindowsQuotes", "windows-1252", englishSentences, "Windows-1252"},
        NaturalCase {"FrenchInLatin1", "ISO-8859-1", frenchSentences, "Windows-1252"},
        NaturalCase {"GermanInWindows1252", "windows-1252", germanSentences, "Windows-1252"},
        NaturalCase {"SpanishInLatin1", "ISO-8859-1", spanishSentences, "Windows-1252"},
        NaturalCase {"RussianInWindows1251", "windows-1251", russianSentences, "Windows-1251"},
        NaturalCase {"PolishInWindows1250", "windows-1250", polishSentences, "Windows-1250"},
        NaturalCase {"ChineseWithOnesInUtf16Le", "UTF-16LE", chineseWithOnes, "UTF-16LE"},
        NaturalCase {"ChineseInGb18030", "GB18030", chineseSentences, "GB18030"}),
    [](const ::testing::TestParamInfo<NaturalCase> &row) { return std::string(row.param.name); });

TEST_F(Lrc2txtNaturalText, namesTheCloseCodePageWithVerboseAndInTheCheck)
{
    put("hk.lrc", encodeIn("Big5-HKSCS", hongKongLyric));
    const ProgramRun verbose = run({"-v", "--stdout", "hk.lrc"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.err, "hk.lrc：按 Big5 读取（Big5-HKSCS 也相差无几）\n");

    const ProgramRun check = run({"--check", "hk.lrc"});
    EXPECT_EQ(check.out,
              "hk.lrc:1:1: warning: 按 Big5 读取，但 Big5-HKSCS 也相差无几，文字不对时可改用 "
              "Big5-HKSCS [uncertain-code-page]\n");
    // A code page that the user chose is not second-guessed.
    const ProgramRun chosen = run({"--check", "-e", "big5", "hk.lrc"});
    EXPECT_EQ(chosen.out, "");
    // Nor is a file that only one code page reads.
    put("big5.lrc", encodeIn("Big5", traditionalLyric));
    EXPECT_EQ(run({"--check", "big5.lrc"}).out, "");
}

TEST_F(Lrc2txtNaturalText, theCheckNamesTheCodePageEachFileWasReadIn)
{
    put("ru.lrc", encodeIn("windows-1251", russianSentences));
    put("ko.lrc", encodeIn("windows-949-2000", koreanSentences));
    put("zh.lrc", encodeIn("GB18030", chineseSentences));
    const ProgramRun check = run({"--check", "--format", "json", "ru.lrc", "ko.lrc", "zh.lrc"});
    EXPECT_EQ(check.status, 0) << check.err;
    const nlohmann::json files = nlohmann::json::parse(check.out);
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(files[0].at("encoding"), "windows-1251");
    EXPECT_EQ(files[1].at("encoding"), "cp949");
    EXPECT_EQ(files[2].at("encoding"), "gb18030");
    for (const nlohmann::json &file : files)
        EXPECT_TRUE(file.at("problems").empty()) << file.dump();
}

} // namespace
