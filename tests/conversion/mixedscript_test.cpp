// The check's mixed-script rule, with sets of characters of its own: where it tells of a file that
// mixes the Chinese scripts, and where it stays quiet.

#include "conversion/lint.h"
#include "conversion/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace quillamy::conversion;

// A few characters of each script, as OpenCC's tables would give them, and 𠮷 beyond the Basic
// Multilingual Plane standing in for a Traditional-only one there.
ChineseScripts sorted(std::vector<char32_t> simplified, std::vector<char32_t> traditional)
{
    std::sort(simplified.begin(), simplified.end());
    std::sort(traditional.begin(), traditional.end());
    return {std::move(simplified), std::move(traditional)};
}

const ChineseScripts scripts =
    sorted({U'发', U'头', U'们', U'净'}, {U'們', U'淨', U'發', U'頭', U'髮', U'𠮷'});

struct MixedCase
{
    const char *name;
    std::u16string lyric;
    // The place and the message of the one note, or no note when the message is empty.
    Position position;
    std::u16string message;

    friend void PrintTo(const MixedCase &row, std::ostream *out) { *out << row.name; }
};

std::vector<Finding> mixedScriptFindings(std::u16string_view lyric, const ChineseScripts &sets)
{
    Workspace workspace;
    workspace.convert(std::u16string(lyric));
    std::vector<Finding> found;
    for (Finding &finding : lint(workspace, {}, sets)) {
        if (finding.rule == Rule::mixedScript)
            found.push_back(std::move(finding));
    }
    return found;
}

class MixedScript : public ::testing::TestWithParam<MixedCase>
{ };

TEST_P(MixedScript, tellsOnceWhereTheSecondScriptBegins)
{
    const MixedCase &row = GetParam();
    const std::vector<Finding> found = mixedScriptFindings(row.lyric, scripts);
    if (row.message.empty()) {
        EXPECT_TRUE(found.empty()) << row.name;
        return;
    }
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found.front().position, row.position);
    EXPECT_EQ(found.front().message, row.message);
}

INSTANTIATE_TEST_SUITE_P(
    Lyrics, MixedScript,
    ::testing::Values(
        MixedCase {"simplifiedThenTraditional",
                   u"[ti:歌]\n[00:01.00]天后\n[00:02.00]头发\n[00:03.00]乾淨的頭髮\n",
                   {4, 12},
                   u"简繁混用：第3行的“头”只见于简体，第4行的“淨”只见于繁体"},
        MixedCase {"traditionalThenSimplifiedInOneLine",
                   u"[00:01.00][00:02.00]頭髮和头发\n",
                   {1, 24},
                   u"简繁混用：第1行的“头”只见于简体，第1行的“頭”只见于繁体"},
        MixedCase {"beyondTheBasicPlane",
                   u"[00:01.00]我们\n[00:02.00]吉𠮷\n",
                   {2, 12},
                   u"简繁混用：第1行的“们”只见于简体，第2行的“𠮷”只见于繁体"},
        MixedCase {"simplifiedOnly", u"[00:01.00]头发\n[00:02.00]我们干净\n", {}, u""},
        MixedCase {"traditionalOnly", u"[00:01.00]頭髮\n[00:02.00]我們\n", {}, u""},
        // The header is not lyric text, and a line whose only tag is malformed is in no result.
        MixedCase {"headerValues", u"[ti:頭髮]\n[ar:头发]\n[00:01.00]头发\n", {}, u""},
        MixedCase {"lineWithoutAResult", u"[00:01.00]头发\n[0x:02.00]頭髮頭髮\n", {}, u""}),
    [](const ::testing::TestParamInfo<MixedCase> &row) { return std::string(row.param.name); });

TEST(MixedScriptRule, isLeftOutWithoutTheSetsOfCharacters)
{
    const std::u16string lyric = u"[00:01.00]头发\n[00:02.00]頭髮\n";
    EXPECT_TRUE(mixedScriptFindings(lyric, {}).empty());
    EXPECT_TRUE(mixedScriptFindings(lyric, {{U'头'}, {}}).empty());
    EXPECT_EQ(mixedScriptFindings(lyric, scripts).size(), 1U);
    EXPECT_EQ(ruleInfo(Rule::mixedScript).severity, Severity::note);
    EXPECT_EQ(ruleInfo(Rule::mixedScript).id, "mixed-script");
}

} // namespace
