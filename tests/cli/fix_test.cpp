// lrc2txt --fix through the real binary: the repaired tags in the results and in the check, the
// problems that stay, and the places of the findings in the file as it stands.

#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tests/support/workfolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy::test;
using nlohmann::json;

class Lrc2txtFix : public Lrc2txtInWorkFolder
{ };

// Every mistake that --fix repairs, a line each, in the order of their times; and the same file
// as it was meant.
constexpr std::string_view mistaken = "[ti:歌]\n"
                                      "[00:01:00]一\n"
                                      "[00:02,00]二\n"
                                      "［00:03.00］三\n"
                                      "[0:04.00]四\n"
                                      "[ 00:05.00]五\n"
                                      "[00：06.00]六\n"
                                      "[00:07.00][0:08.5]七七七七七\n";
constexpr std::string_view meant = "[ti:歌]\n"
                                   "[00:01.00]一\n"
                                   "[00:02.00]二\n"
                                   "[00:03.00]三\n"
                                   "[00:04.00]四\n"
                                   "[00:05.00]五\n"
                                   "[00:06.00]六\n"
                                   "[00:07.00][00:08.5]七七七七七\n";

TEST_F(Lrc2txtFix, aFixedFileIsCheckedWithOnlyFixedTagWarnings)
{
    put("song.lrc", mistaken);
    const ProgramRun fixed = run({"--check", "--fix", "song.lrc"});
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(fixed.err, "");
    EXPECT_EQ(fixed.out,
              "song.lrc:2:1: warning: 时间标记[00:01:00]已修正为[00:01.00] [fixed-tag]\n"
              "song.lrc:3:1: warning: 时间标记[00:02,00]已修正为[00:02.00] [fixed-tag]\n"
              "song.lrc:4:1: warning: 时间标记［00:03.00］已修正为[00:03.00] [fixed-tag]\n"
              "song.lrc:5:1: warning: 时间标记[0:04.00]已修正为[00:04.00] [fixed-tag]\n"
              "song.lrc:6:1: warning: 时间标记[ 00:05.00]已修正为[00:05.00] [fixed-tag]\n"
              "song.lrc:7:1: warning: 时间标记[00：06.00]已修正为[00:06.00] [fixed-tag]\n"
              "song.lrc:8:11: warning: 时间标记[0:08.5]已修正为[00:08.5] [fixed-tag]\n");

    // The JSON form holds the same findings, none of them an error.
    const ProgramRun asJson = run({"--check", "--fix", "--format=json", "song.lrc"});
    EXPECT_EQ(asJson.status, 0);
    const json problems = json::parse(asJson.out).at(0).at("problems");
    ASSERT_EQ(problems.size(), 7U);
    for (const json &problem : problems) {
        EXPECT_EQ(problem.at("rule"), "fixed-tag");
        EXPECT_EQ(problem.at("severity"), "warning");
        EXPECT_FALSE(problem.contains("fixable"));
    }

    // The file as it was meant has nothing to repair and nothing to tell.
    put("meant.lrc", meant);
    const ProgramRun clean = run({"--check", "--fix", "meant.lrc"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");
}

TEST_F(Lrc2txtFix, withoutFixTheCheckMarksWhatFixWouldRepair)
{
    put("song.lrc", mistaken);
    const ProgramRun checked = run({"--check", "--format", "json", "song.lrc"});
    EXPECT_EQ(checked.status, 1);
    std::size_t errors = 0;
    const json document = json::parse(checked.out);
    for (const json &problem : document.at(0).at("problems")) {
        if (problem.at("severity") != "error")
            continue;
        ++errors;
        EXPECT_EQ(problem.value("fixable", false), true) << problem.dump();
    }
    // Every tag but the full-width one, whose line is no problem but a warning.
    EXPECT_EQ(errors, 6U);
}

TEST_F(Lrc2txtFix, convertsTheRepairedTagsAsTheFileThatWasMeant)
{
    put("song.lrc", mistaken);
    put("meant.lrc", meant);
    for (const std::string format : {"txt", "srt", "lrc", "json"}) {
        const ProgramRun asMeant = run({"--to", format, "--stdout", "meant.lrc"});
        const ProgramRun fixed = run({"--fix", "--to", format, "--stdout", "song.lrc"});
        EXPECT_EQ(fixed.status, 0) << format << fixed.err;
        EXPECT_EQ(fixed.out, asMeant.out) << format;
        EXPECT_EQ(fixed.err,
                  "lrc2txt: song.lrc: 警告：已修正 7 个时间标记，第一个在第2行，[00:01:00] 改为 "
                  "[00:01.00]\n")
            << format;
    }
    // Without the option the mistakes are problems, as they always were.
    const ProgramRun unfixed = run({"--stdout", "song.lrc"});
    EXPECT_EQ(unfixed.status, 1);
    EXPECT_NE(unfixed.err.find("song.lrc: 此次转换共有6处报错"), std::string::npos) << unfixed.err;
}

TEST_F(Lrc2txtFix, whatCannotBeRepairedStaysAProblemAtItsPlaceInTheFile)
{
    // The repaired "[0:01.00]" is a character longer; the error behind it still names its column
    // in the file.
    put("song.lrc", "[0:01.00][xx:yy]一二三四五六\n");
    const ProgramRun checked = run({"--check", "--fix", "song.lrc"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(
        checked.out,
        "song.lrc:1:1: warning: 时间标记[0:01.00]已修正为[00:01.00] [fixed-tag]\n"
        "song.lrc:1:10: error: 正文第1行第2个时间标记[xx:yy]格式有误，在该时间点不予显示！\n");

    const ProgramRun converted = run({"--fix", "song.lrc"});
    EXPECT_EQ(converted.status, 1);
    EXPECT_EQ(converted.err,
              "lrc2txt: song.lrc: 警告：已修正 1 个时间标记，第一个在第1行，[0:01.00] 改为 "
              "[00:01.00]\n"
              "song.lrc: 此次转换共有1处报错\n"
              "*错误*1   正文第1行第2个时间标记[xx:yy]格式有误，在该时间点不予显示！\n");
    EXPECT_EQ(readBytes(work / "song.txt"),
              "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\r\n\r\n");
}

} // namespace
