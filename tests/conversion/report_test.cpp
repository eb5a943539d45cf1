// The summary sentence and the problem list, as both programs show them.

#include "conversion/report.h"

#include <gtest/gtest.h>

namespace {

using namespace quillamy::conversion;

// 1000 would show a thousands separator if one were written, and 32768 is one past the largest
// signed 16-bit value, so the count may neither be grouped nor wrap.
TEST(Report, summaryWritesTheCountAsPlainDigits)
{
    EXPECT_EQ(summary(1), u"此次转换共有1处报错");
    EXPECT_EQ(summary(1000), u"此次转换共有1000处报错");
    EXPECT_EQ(summary(32768), u"此次转换共有32768处报错");
}

TEST(Report, problemListNumbersEveryProblemWithTheGivenLineEnd)
{
    Workspace workspace;
    std::u16string text;
    // Ten bad lines carry the numbering from one digit to two.
    for (int line = 0; line < 10; ++line)
        text += u"[aa:bb]x\n";
    workspace.convert(text);
    const std::u16string list = problemList(workspace.problems(), u"\r\n");
    EXPECT_TRUE(list.starts_with(
        u"*错误*1   正文第1行第1个时间标记[aa:bb]格式有误，在该时间点不予显示！\r\n"));
    // Not widened to a fixed width: the tenth message starts one column further right.
    EXPECT_TRUE(list.ends_with(
        u"\r\n*错误*10   正文第10行第1个时间标记[aa:bb]格式有误，在该时间点不予显示！\r\n"));
    // The line end closes the last message too, so one character less per line end makes the list
    // ten characters shorter.
    EXPECT_EQ(problemList(workspace.problems(), u"\n").size(), list.size() - 10);
    EXPECT_EQ(problemList(Workspace().problems(), u"\r\n"), u"");
}

TEST(Report, aProblemLineNamesTheBodyLineOfItsMessage)
{
    struct Row
    {
        std::u16string_view line;
        std::optional<std::uint64_t> bodyline;
    };
    // The number must stand between 正文第 and 行 in ASCII digits and be above zero. Nineteen digits
    // would still fit std::uint64_t, yet they name no line. The digits of a quoted tag, as in
    // [01:23:45], are not taken for it.
    const Row rows[] = {
        {u"*错误*1   歌词正文第12行时间标记前有不合法字符，lrc格式错误，该行不予显示", 12},
        {u"*错误*10   正文第6行第1个时间标记[01:23:45]格式有误，在该时间点不予显示！", 6},
        {u"*错误*2   正文第32768行第3个时间标记[aa:bb]格式有误，在该时间点不予显示！", 32768},
        {u"正文第7行", 7},
        {u"", std::nullopt},
        {u"*错误*1   ", std::nullopt},
        {u"typed 正文第行", std::nullopt},
        {u"正文第0行", std::nullopt},
        {u"正文第12", std::nullopt},
        {u"正文第１２行", std::nullopt},
        {u"正文第1234567890123456789行", std::nullopt},
    };
    for (std::size_t k = 0; k < std::size(rows); ++k)
        EXPECT_EQ(namedBodyLine(rows[k].line), rows[k].bodyline) << "row " << k;
    // Every line of a real problem list names the body line of its problem.
    Workspace workspace;
    workspace.convert(u"[ti:t]\nx[00:01]\n[00:01]a\n[aa:bb]c\n");
    const std::u16string list = problemList(workspace.problems(), u"\n");
    const std::vector<std::u16string_view> lines = splitLines(list);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(namedBodyLine(lines[0]), 1u);
    EXPECT_EQ(namedBodyLine(lines[1]), 3u);
}

} // namespace
