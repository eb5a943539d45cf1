// A shaping step that rewrites the words of a converted workspace: which texts it is given, and
// what becomes of the result, the tags and the problems.

#include "conversion/workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quillamy::conversion;

// Every text it is given, in brackets, and each call's texts kept.
struct Bracketing
{
    std::vector<std::vector<std::u16string>> calls;

    Workspace::TextRewrite rewrite()
    {
        return [this](std::span<const std::u16string_view> texts) {
            calls.emplace_back(texts.begin(), texts.end());
            std::vector<std::u16string> out;
            for (const std::u16string_view text : texts)
                out.push_back(text.starts_with(u"=") ? std::u16string(text)
                                                     : u"<" + std::u16string(text) + u">");
            return out;
        };
    }
};

TEST(WorkspaceRewrite, givesEachDistinctTextOfTheResultAndTheHeaderOnce)
{
    Workspace workspace;
    workspace.convert(u"[ti:副歌]\n[ar:歌手]\n[00:01.00][00:05.00]副歌\n[00:02.00]主歌\n"
                      u"[00:0x.00]只有坏标记\n[00:03.00]副歌\n[00:04.00]=不变\n[by:某人]\n");
    Bracketing bracketing;
    workspace.rewriteTexts(bracketing.rewrite());
    ASSERT_EQ(bracketing.calls.size(), 1U);
    // The line whose only tag is malformed stands in no result and is not given.
    EXPECT_EQ(bracketing.calls.front(),
              (std::vector<std::u16string> {u"副歌", u"主歌", u"=不变", u"歌手"}));
    EXPECT_EQ(workspace.txtall(),
              u"     歌曲：<副歌>\r\n     艺术家：<歌手>\r\n<副歌>\r\n<主歌>\r\n"
              u"<副歌>\r\n=不变\r\n<副歌>\r\n");
}

TEST(WorkspaceRewrite, keepsTheTagsProblemsAndTheirPlaces)
{
    const std::u16string lyric = u"[al:专辑]\r\n坏[00:01.00]一\r\n[00:02.00][0x:00.00]二二二\r\n"
                                 u"[00:75.00]三\r\n";
    Workspace plain;
    plain.convert(lyric);
    Workspace rewritten;
    rewritten.convert(lyric);
    Bracketing bracketing;
    rewritten.rewriteTexts(bracketing.rewrite());

    EXPECT_EQ(rewritten.problems().messages(), plain.problems().messages());
    EXPECT_EQ(rewritten.entries().size(), plain.entries().size());
    for (std::size_t k = 0; k < plain.entries().size(); ++k)
        EXPECT_EQ(rewritten.entries()[k].entrytime, plain.entries()[k].entrytime);
    // The problems still point at the same characters of the file's text.
    for (std::size_t k = 1; k <= plain.problems().wrongcount(); ++k) {
        const std::size_t offset = plain.problems().place(k).offset;
        EXPECT_EQ(rewritten.problems().place(k).offset, offset);
        EXPECT_EQ(rewritten.text().substr(offset, 4), plain.text().substr(offset, 4));
    }
    EXPECT_EQ(rewritten.txtall(), u"     所属专辑：<专辑>\r\n<二二二>\r\n<三>\r\n");
}

TEST(WorkspaceRewrite, leavesAWorkspaceWithNothingToRewriteAsItWas)
{
    Workspace workspace;
    workspace.convert(u"[by:某人]\n没有标记\n");
    const std::u16string before(workspace.text());
    Bracketing bracketing;
    workspace.rewriteTexts(bracketing.rewrite());
    EXPECT_TRUE(bracketing.calls.empty());
    EXPECT_EQ(workspace.text(), before);
    EXPECT_EQ(workspace.txtall(), u"");
}

} // namespace
