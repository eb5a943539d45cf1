// The summary sentence and the problem list, as both programs show them.

#include "conversion/report.h"

#include <gtest/gtest.h>

namespace {

using namespace quillamy::conversion;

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
    for (int line = 0; line < 10; ++line)
        text += u"[aa:bb]x\n";
    workspace.convert(text);
    const std::u16string list = problemList(workspace.problems(), u"\r\n");
    EXPECT_TRUE(list.starts_with(
        u"*错误*1   正文第1行第1个时间标记[aa:bb]格式有误，在该时间点不予显示！\r\n"));
    // Not widened to a fixed width: the tenth message starts one column further right.
    EXPECT_TRUE(list.ends_with(
        u"\r\n*错误*10   正文第10行第1个时间标记[aa:bb]格式有误，在该时间点不予显示！\r\n"));
    EXPECT_EQ(problemList(workspace.problems(), u"\n").size(), list.size() - 10);
    EXPECT_EQ(problemList(Workspace().problems(), u"\r\n"), u"");
}

} // namespace
