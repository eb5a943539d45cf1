// The JSON result: its exact text for small files, and its lines read back as the timeline.

#include "conversion/workspace.h"
#include "road/output.h"
#include "road/shaping.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using namespace quillamy;

// Checks the JSON result twice for each small lyric: as exact text, which fixes the order of the
// fields and the final line feed, and as a parsed document compared with the workspace it was
// written from. The second check takes its expected times, texts and number of problems from the
// timeline, so it does not depend on the strings typed into the rows.
struct JsonRow
{
    const char *name;
    std::u16string lyrics;
    std::string json;

    // The row's name stands for it in the test's name, the same from build to build.
    friend void PrintTo(const JsonRow &row, std::ostream *out) { *out << row.name; }
};

class RoadJson : public testing::TestWithParam<JsonRow>
{ };

TEST_P(RoadJson, givesTheTagsTheLinesAndTheProblems)
{
    const JsonRow &row = GetParam();
    conversion::Workspace workspace;
    road::convert(workspace, row.lyrics);
    // The encoding chosen for the text result does not change JSON, which is UTF-8.
    const std::string json = road::bytes(workspace, {.format = road::Format::json});
    EXPECT_EQ(json, row.json);

    // The parser throws on text that is not valid JSON, which fails the test before any field is
    // read.
    const nlohmann::json parsed = nlohmann::json::parse(json);
    // The loop uses k on both sides, and indexing a const document does not create what is absent,
    // so the counts have to agree first.
    ASSERT_EQ(parsed.at("lines").size(), workspace.entries().size());
    for (std::size_t k = 0; k < workspace.entries().size(); ++k) {
        const conversion::TimelineEntry &entry = workspace.entries()[k];
        // The timeline holds seconds as a floating-point number and JSON holds whole milliseconds.
        // Rounding matters because 0.123 has no exact binary form, and cutting off the fraction
        // could give 122.
        EXPECT_EQ(parsed["lines"][k]["time"].get<std::int64_t>(),
                  std::llround(entry.entrytime * 1000));
        EXPECT_EQ(parsed["lines"][k]["text"].get<std::string>(),
                  files::encodeText(workspace.entrytext(entry), files::Encoding::utf8));
    }
    EXPECT_EQ(parsed.at("problems").size(), workspace.problems().wrongcount());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoadJson,
    testing::Values(
        JsonRow {"anEmptyFile", u"", "{\"tags\":[],\"lines\":[],\"problems\":[]}\n"},
        JsonRow {"tagsAndSameTimeLines",
                 u"[ti:歌]\n[offset:-100]\n[00:01.5]原文\n[00:01.50]译文\n[00:00.123]零\n",
                 "{\"tags\":[{\"name\":\"ti\",\"value\":\"歌\"},{\"name\":\"offset\",\"value\":"
                 "\"-100\"}],\"lines\":[{\"time\":123,\"text\":\"零\"},{\"time\":1500,\"text\":"
                 "\"原文\"},{\"time\":1500,\"text\":\"译文\"}],\"problems\":[]}\n"},
        JsonRow {"repeatedTagsAndAnEmptyLine", u"[00:02.00][00:01.00]副歌副歌副\n[00:03.00]\n",
                 "{\"tags\":[],\"lines\":[{\"time\":1000,\"text\":\"副歌副歌副\"},{\"time\":2000,"
                 "\"text\":\"副歌副歌副\"},{\"time\":3000,\"text\":\"\"}],\"problems\":[]}\n"},
        JsonRow {"problemsWithTheirLineAndColumn",
                 u"[ar:人]\n坏[00:02.00]行\n[00:01.00][00:0x.00]一二\n",
                 "{\"tags\":[{\"name\":\"ar\",\"value\":\"人\"}],\"lines\":[{\"time\":1000,"
                 "\"text\":\"一二\"}],\"problems\":[{\"line\":2,\"column\":1,\"message\":"
                 "\"歌词正文第1行时间标记前有不合法字符，lrc格式错误，该行不予显示\"},"
                 "{\"line\":3,\"column\":11,\"message\":\"正文第2行第2个时间标记[00:0x.00]"
                 "格式有误，在该时间点不予显示！\"}]}\n"}),
    [](const testing::TestParamInfo<JsonRow> &row) { return std::string(row.param.name); });

} // namespace
