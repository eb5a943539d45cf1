/*
 * Checks the conversion of a lyric text into a result text ordered by time, from single lines up
 * to files with over a million entries. A text is split into lines; header lines build the header
 * block, and other lines lose their tags to the splitter and are stored or dropped. The tag check
 * then gives each tag a time or logs it, valid tags are gathered as timeline entries, and these
 * are sorted. By hand the order is readLine, checktags, collecttimes, sortbytime, and a stage sees
 * only what the earlier ones left. Problems gather in one log, the splitter's before the tag
 * check's.
 */
#include "conversion/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quillamy::conversion;

// Closes the last line as well, so a list with one empty string gives a file with one empty body
// line, while a text without characters has no line at all.
std::u16string joinLines(std::initializer_list<std::u16string_view> lines)
{
    std::u16string text;
    for (std::u16string_view line : lines)
        text.append(line).append(u"\r\n");
    return text;
}

// Runs a whole conversion with default steps. joinLines copies the characters, so the views passed
// in need to live only during the call.
Workspace converted(std::initializer_list<std::u16string_view> lines)
{
    Workspace workspace;
    workspace.convert(joinLines(lines));
    return workspace;
}

std::string narrow(std::u16string_view text)
{
    // Only for readable failure messages: ASCII as is, anything else as \uXXXX.
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        out += "\\u";
        // Shifts of 12, 8, 4 and 0 take the four hex digits from the left: 0x3000 gives 3, 0, 0,
        // 0. A character outside the basic plane is two units and so shows as two escapes.
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(hex[(c >> shift) & 0xF]);
    }
    return out;
}

// The message for text before a tag. bodyline counts from 1, over body lines only, and must not be
// negative because of the cast.
std::u16string splitterMessage(int bodyline)
{
    return u"歌词正文第" + decimal(static_cast<std::uint64_t>(bodyline)) +
        u"行时间标记前有不合法字符，lrc格式错误，该行不予显示";
}

// ---------------------------------------------------------------------------------------------
// The splitter: one body line in, its tags, its lyric text, its message and whether it stays.

enum class Message { none, logged };
// Kept apart from Message because the two do not follow from each other: "[00:01" is dropped
// without a message, and "[00:01.00]hello [world] again" is logged and stays.
enum class Stored { dropped, stays };

struct SplitCase
{
    const char *name;
    std::u16string_view line;
    // Brackets included, in the order of the line. Tags and lyric are compared only for lines that
    // stay.
    std::vector<std::u16string_view> tags;
    std::u16string_view lyric;
    Message message;
    Stored stored;

    // A row stands for itself by its name, in test names and failure reports alike.
    friend void PrintTo(const SplitCase &row, std::ostream *out) { *out << row.name; }
};

class Splitter : public testing::TestWithParam<SplitCase>
{ };

TEST_P(Splitter, takesTheTagsOffTheFrontOfALine)
{
    const SplitCase &row = GetParam();
    const Workspace workspace = converted({row.line});

    // The text has one body line, so there is one stored line or none. The assertion also guards
    // the front() below.
    ASSERT_EQ(workspace.storedLines().size(), row.stored == Stored::stays ? 1u : 0u);
    if (row.stored == Stored::stays) {
        const StoredLine &stored = workspace.storedLines().front();
        // The index counts stored lines from 0, the answer counts body lines from 1.
        EXPECT_EQ(workspace.tagline(0), 1);
        std::vector<std::u16string_view> tags;
        for (const TimeTag &tag : workspace.tags(stored))
            tags.push_back(workspace.tagtext(tag));
        EXPECT_EQ(tags, row.tags);
        EXPECT_EQ(narrow(workspace.linetext(stored)), narrow(row.lyric));
    }
    const auto &messages = workspace.problems().messages();
    // Looks for this one message instead of counting problems, because a tag such as [re:xyz]
    // passes the splitter and is logged later by the tag check, in other words.
    const bool logged =
        std::find(messages.begin(), messages.end(), splitterMessage(1)) != messages.end();
    EXPECT_EQ(logged, row.message == Message::logged);
}

// The rows fix these limits. A tag has 7 to 11 characters with its brackets, and the first "]" in
// that reach ends it. After the first tag, the rest is split again only if it has at least 12
// characters: "[00:02.00]ab" has 12, "[00:02.00]a" has 11 and stays lyric. Only the plain space
// may stand before a tag; a tab or U+3000 is text. Text before the first "[" drops the line, while
// text before a later one is logged and the line stays. A "[" as the last character opens nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, Splitter,
    testing::Values(
        SplitCase {"TwoTags",
                   u"[00:12.30][01:02.50]Hello",
                   {u"[00:12.30]", u"[01:02.50]"},
                   u"Hello",
                   Message::none,
                   Stored::stays},
        SplitCase {"BlanksBefore",
                   u"  [00:05.00]abc",
                   {u"[00:05.00]"},
                   u"abc",
                   Message::none,
                   Stored::stays},
        SplitCase {"BlanksBeforeTwoTags",
                   u"  [00:05.00][00:06.00]abc",
                   {u"[00:05.00]", u"[00:06.00]"},
                   u"abc",
                   Message::none,
                   Stored::stays},
        SplitCase {"BlankBetweenTags",
                   u"[00:01.00] [00:02.00]abc",
                   {u"[00:01.00]", u"[00:02.00]"},
                   u"abc",
                   Message::none,
                   Stored::stays},
        SplitCase {"TextBeforeTag", u"abc[00:01.00]", {}, u"", Message::logged, Stored::dropped},
        SplitCase {"TabBeforeTag", u"\t[00:01.00]abc", {}, u"", Message::logged, Stored::dropped},
        SplitCase {"FullWidthBlankBeforeTag",
                   u"\u3000[00:01.00]abc",
                   {},
                   u"",
                   Message::logged,
                   Stored::dropped},
        SplitCase {"BracketsInLyric",
                   u"[00:01.00]hello [world] again",
                   {u"[00:01.00]"},
                   u"hello [world] again",
                   Message::logged,
                   Stored::stays},
        SplitCase {"TagAfterText",
                   u"[00:01.00]a[00:02.00]bc",
                   {u"[00:01.00]"},
                   u"a[00:02.00]bc",
                   Message::logged,
                   Stored::stays},
        SplitCase {"RestTooShortToSplit",
                   u"[00:01.00][00:02.00]",
                   {u"[00:01.00]"},
                   u"[00:02.00]",
                   Message::none,
                   Stored::stays},
        SplitCase {"RestElevenCharacters",
                   u"[00:01.00][00:02.00]a",
                   {u"[00:01.00]"},
                   u"[00:02.00]a",
                   Message::none,
                   Stored::stays},
        SplitCase {"RestTwelveCharacters",
                   u"[00:01.00][00:02.00]ab",
                   {u"[00:01.00]", u"[00:02.00]"},
                   u"ab",
                   Message::none,
                   Stored::stays},
        SplitCase {"ShortTags",
                   u"[01:23][01:24.]x",
                   {u"[01:23]"},
                   u"[01:24.]x",
                   Message::none,
                   Stored::stays},
        SplitCase {"TagAlone", u"[00:01.00]", {u"[00:01.00]"}, u"", Message::none, Stored::stays},
        SplitCase {
            "HeaderTagOfOtherKind", u"[re:xyz]", {u"[re:xyz]"}, u"", Message::none, Stored::stays},
        SplitCase {"UnclosedTag", u"[00:01", {}, u"", Message::none, Stored::dropped},
        SplitCase {"CloseTooFar", u"[length: 03:45]", {}, u"", Message::none, Stored::dropped},
        SplitCase {"CloseAtTwelve", u"[00:01.0000]abc", {}, u"", Message::none, Stored::dropped},
        SplitCase {"CloseAtFiveOnly", u"[0:01]xxxxxxxxxx", {}, u"", Message::none, Stored::dropped},
        SplitCase {"FirstCloseInReach",
                   u"[00:01]1]xyz",
                   {u"[00:01]"},
                   u"1]xyz",
                   Message::none,
                   Stored::stays},
        SplitCase {"EmptyLine", u"", {}, u"", Message::none, Stored::stays},
        SplitCase {"PlainText", u"plain text", {}, u"plain text", Message::none, Stored::stays},
        SplitCase {"BracketLast", u"x[", {}, u"x[", Message::none, Stored::stays},
        SplitCase {"TextBeforeBracket", u"x[y", {}, u"", Message::logged, Stored::dropped},
        SplitCase {"FullWidthBrackets",
                   u"［00:01.00］abc",
                   {},
                   u"［00:01.00］abc",
                   Message::none,
                   Stored::stays}),
    [](const testing::TestParamInfo<SplitCase> &row) { return row.param.name; });

TEST(Splitter, messagesCountBodyLinesNotStoredLines)
{
    // Header lines are not counted; dropped, empty and tagless lines are.
    const Workspace workspace = converted(
        {u"[ti:t]", u"x[00:01.00]", u"", u"plain", u"[ar:a]", u"[00:01.00]ok", u"bad[00:02.00]"});
    // The body lines are "x[00:01.00]" 1, "" 2, "plain" 3, "[00:01.00]ok" 4 and "bad[00:02.00]" 5;
    // the two header lines have no number.
    ASSERT_EQ(workspace.problems().wrongcount(), 2u);
    EXPECT_EQ(workspace.problems().message(1), splitterMessage(1));
    EXPECT_EQ(workspace.problems().message(2), splitterMessage(5));
    EXPECT_EQ(workspace.bodyline(), 5);
    // The dropped first line leaves its place to the next body line.
    ASSERT_EQ(workspace.storedLines().size(), 3u);
    EXPECT_EQ(workspace.linetext(workspace.storedLines()[0]), u"");
    EXPECT_EQ(workspace.tagline(2), 4);
}

// ---------------------------------------------------------------------------------------------
// The tag check: the five accepted shapes and their times; everything else is logged.

struct TimeCase
{
    const char *name;
    std::u16string_view tag;
    // Compared exactly, not within a tolerance, so the expected sum must round as the conversion's
    // does. It is written with the whole seconds first and the fraction added last: [99:99.999] is
    // (99 * 60 + 99) + 0.999.
    double seconds;

    friend void PrintTo(const TimeCase &row, std::ostream *out) { *out << row.name; }
};

class AcceptedTag : public testing::TestWithParam<TimeCase>
{ };

TEST_P(AcceptedTag, givesItsTimeInSeconds)
{
    const TimeCase &row = GetParam();
    std::u16string line(row.tag);
    // A lyric without brackets gives the entry a text to find and cannot itself cause a problem.
    line += u"lyric";
    const Workspace workspace = converted({line});
    EXPECT_EQ(workspace.problems().wrongcount(), 0u);
    ASSERT_EQ(workspace.entries().size(), 1u);
    EXPECT_EQ(workspace.entries().front().entrytime, row.seconds);
    EXPECT_EQ(workspace.txtall(), u"lyric\r\n");
}

// After mm:ss may come nothing, a bare point, or a point with one to three digits. Seconds are not
// held below 60: [00:75.00] is 75, and [01:02.50] is 60 + 2 + 0.5 = 62.5.
INSTANTIATE_TEST_SUITE_P(
    Tags, AcceptedTag,
    testing::Values(
        TimeCase {"Zero", u"[00:00]", 0}, TimeCase {"MinutesAndSeconds", u"[01:23]", 83},
        TimeCase {"DotWithoutDigits", u"[01:23.]", 83},
        TimeCase {"Hundredths", u"[00:12.30]", 12.3}, TimeCase {"PastAMinute", u"[01:02.50]", 62.5},
        TimeCase {"SecondsPastSixty", u"[00:75.00]", 75},
        TimeCase {"Largest", u"[99:99.999]", (99 * 60.0 + 99) + 0.999},
        TimeCase {"Tenths", u"[00:01.3]", 1.3}, TimeCase {"TwoDigits", u"[00:01.30]", 1.3},
        TimeCase {"Thousandths", u"[00:01.300]", 1.3},
        TimeCase {"ThreeDigitFraction", u"[02:03.456]", (120.0 + 3) + 0.456}),
    [](const testing::TestParamInfo<TimeCase> &row) { return row.param.name; });

// The tags have 7 to 11 characters, so the splitter takes them off the line and the tag check is
// what refuses them.
struct RejectCase
{
    const char *name;
    std::u16string_view tag;

    friend void PrintTo(const RejectCase &row, std::ostream *out) { *out << row.name; }
};

class RejectedTag : public testing::TestWithParam<RejectCase>
{ };

TEST_P(RejectedTag, isLoggedAndGivesNoLine)
{
    std::u16string line(GetParam().tag);
    line += u"lyric";
    const Workspace workspace = converted({u"[00:01.00]first", line});
    ASSERT_EQ(workspace.problems().wrongcount(), 1u);
    EXPECT_EQ(narrow(workspace.problems().message(1)),
              narrow(u"正文第2行第1个时间标记" + std::u16string(GetParam().tag) +
                     u"格式有误，在该时间点不予显示！"));
    // The refused tag stays stored with its line and is only marked, so its text can still be
    // quoted; gathering passes over it.
    EXPECT_TRUE(workspace.tags(workspace.storedLines()[1]).front().tagbad);
    EXPECT_EQ(workspace.txtall(), u"first\r\n");
}

// The wrong character moves through the positions of an accepted shape. The full-width digit and
// colon look right but are other characters than the ASCII ones, and a second colon does not stand
// for the point.
INSTANTIATE_TEST_SUITE_P(
    Tags, RejectedTag,
    testing::Values(
        RejectCase {"OneDigitMinutes", u"[1:23.45]"},
        RejectCase {"OneDigitMinutesZero", u"[0:01.00]"},
        RejectCase {"HyphenForColon", u"[01-23.45]"}, RejectCase {"FullWidthColon", u"[01：23.45]"},
        RejectCase {"LetterInSeconds", u"[01:2a.45]"}, RejectCase {"LetterForDot", u"[01:23x]"},
        RejectCase {"ColonForDot", u"[01:23:45]"}, RejectCase {"LetterInFraction", u"[01:23.4x]"},
        RejectCase {"OtherHeaderTag", u"[re:xyz]"}, RejectCase {"FullWidthDigit", u"[０1:23.45]"},
        RejectCase {"LetterAfterDot", u"[01:23.x]"},
        RejectCase {"LetterAfterTwoDigits", u"[01:23.45x]"},
        RejectCase {"LetterInSecondsTens", u"[01:a3.45]"},
        RejectCase {"LetterAtSeven", u"[01:23x4]"}, RejectCase {"ColonAtSevenLong", u"[01:23:456]"},
        RejectCase {"LetterInMinutes", u"[0a:23.45]"}),
    [](const testing::TestParamInfo<RejectCase> &row) { return std::string(row.param.name); });

TEST(TagCheck, namesTheBodyLineAndTheTagNumber)
{
    const Workspace workspace = converted(
        {u"1", u"2", u"[ti:title]", u"3", u"4", u"[00:01.00][01:23:45]text after the tags"});
    ASSERT_EQ(workspace.problems().wrongcount(), 1u);
    EXPECT_EQ(workspace.problems().message(1),
              u"正文第5行第2个时间标记[01:23:45]格式有误，在该时间点不予显示！");
}

TEST(TagCheck, messagesFollowTheSplitterMessagesInLineAndTagOrder)
{
    const Workspace workspace =
        converted({u"[aa:00][00:01]lyric text", u"y[00:01.00]", u"[bb:00]z"});
    ASSERT_EQ(workspace.problems().wrongcount(), 3u);
    EXPECT_EQ(workspace.problems().message(1), splitterMessage(2));
    EXPECT_EQ(workspace.problems().message(2),
              u"正文第1行第1个时间标记[aa:00]格式有误，在该时间点不予显示！");
    EXPECT_EQ(workspace.problems().message(3),
              u"正文第3行第1个时间标记[bb:00]格式有误，在该时间点不予显示！");
    // The line with one bad and one valid tag still stands once, at the valid tag's time.
    EXPECT_EQ(workspace.txtall(), u"lyric text\r\n");
}

// ---------------------------------------------------------------------------------------------
// The place of every problem: the malformed tag's "[", or the first character before a tag that
// is not a blank, as an offset into the workspace's text.

struct PlaceCase
{
    const char *name;
    // A whole file with its own line ends, not one line. Offsets count its UTF-16 units from 0,
    // header lines and line ends included: in BlanksThenText, 6 + 2 + 3 puts "ab" at 11.
    std::u16string_view text;
    std::vector<ProblemPlace> places; // in the log's order

    friend void PrintTo(const PlaceCase &row, std::ostream *out) { *out << row.name; }
};

class ProblemPlaces : public testing::TestWithParam<PlaceCase>
{ };

TEST_P(ProblemPlaces, pointAtTheTagOrAtTheTextBeforeIt)
{
    const PlaceCase &row = GetParam();
    Workspace workspace;
    workspace.convert(std::u16string(row.text));
    const ProblemLog &log = workspace.problems();
    ASSERT_EQ(log.wrongcount(), row.places.size());
    // The log counts from 1 and the expected places from 0, hence k - 1. The assertion above keeps
    // that index in range.
    for (std::size_t k = 1; k <= log.wrongcount(); ++k) {
        EXPECT_EQ(log.place(k).kind, row.places[k - 1].kind) << k;
        EXPECT_EQ(log.place(k).offset, row.places[k - 1].offset) << k;
        // A malformed tag's message quotes the tag that stands at its place.
        if (log.place(k).kind == ProblemKind::malformedTag) {
            // Cuts the quoted tag, both brackets included, out of the message. The file's text at
            // the place must begin with the same characters.
            const std::u16string message = log.message(k);
            const std::size_t open = message.find(u'[');
            const std::size_t close = message.find(u']', open);
            ASSERT_NE(close, std::u16string_view::npos) << k;
            EXPECT_TRUE(workspace.text()
                            .substr(log.place(k).offset)
                            .starts_with(message.substr(open, close - open + 1)))
                << k;
        }
    }
}

// In SplitterProblemsComeFirst the first line takes 22 characters and its line end, so "y" stands
// at 23. "y[00:01]" and its line end take 9 more, which puts "[bb:00]" at 32. The tag at 0 comes
// second, since the tag check runs later. For TabIsNoBlank the place is the tab at 2, not the
// space at 1.
INSTANTIATE_TEST_SUITE_P(
    Problems, ProblemPlaces,
    testing::Values(
        PlaceCase {"TextBeforeTheTag", u"ab[00:01]x", {{ProblemKind::textBeforeTag, 0}}},
        PlaceCase {
            "BlanksThenText", u"[ti:t]\r\n   ab[00:01]x", {{ProblemKind::textBeforeTag, 11}}},
        PlaceCase {"TabIsNoBlank", u"\n \t[00:01]x", {{ProblemKind::textBeforeTag, 2}}},
        PlaceCase {"TextAfterATag", u"[00:01.00]a[00:02.00]bc", {{ProblemKind::textBeforeTag, 10}}},
        PlaceCase {"SecondTagMalformed",
                   u"[00:01.00][0x:00.00]lyric text",
                   {{ProblemKind::malformedTag, 10}}},
        PlaceCase {
            "BlanksBeforeAMalformedTag", u"a\r\n  [0x:00]b", {{ProblemKind::malformedTag, 5}}},
        PlaceCase {"SplitterProblemsComeFirst",
                   u"[aa:00]lyric text here\ny[00:01]\n[bb:00]z",
                   {{ProblemKind::textBeforeTag, 23},
                    {ProblemKind::malformedTag, 0},
                    {ProblemKind::malformedTag, 32}}}),
    [](const testing::TestParamInfo<PlaceCase> &row) { return row.param.name; });

TEST(ProblemPlaces, pointIntoTheTextOfLinesReadByHand)
{
    // Lines read one by one are copied into the workspace's text, and the places point there.
    Workspace workspace;
    workspace.readLine(u"[00:01.00]a");
    // The blanks in front must be passed over, so the place is the x and not the start of the
    // line.
    const std::u16string elsewhere = u"  x[00:02]b";
    workspace.readLine(elsewhere);
    workspace.readLine(u"[0y:00]c");
    // Malformed tags are logged only here. Gathering and sorting are not needed, as they are not
    // what finds problems.
    workspace.checktags();
    const ProblemLog &log = workspace.problems();
    ASSERT_EQ(log.wrongcount(), 2u);
    EXPECT_EQ(workspace.text().substr(log.place(1).offset, 3), u"x[0");
    EXPECT_EQ(workspace.text().substr(log.place(2).offset, 7), u"[0y:00]");
}

// ---------------------------------------------------------------------------------------------
// Word times: what a well-formed one is, and what stripping them changes.

TEST(WordTimes, wellFormedOnesAreTheShapesOfATimeInAngleBrackets)
{
    struct Row
    {
        std::u16string_view text;
        // Brackets included; 0 when no word time stands at the very start.
        std::size_t length;
    };
    // Text behind the word time is not counted: "<00:01.5>x" gives 9 of its 10 characters. The
    // shapes are narrower than those of a tag, as "<00:01.>" is refused where "[00:01.]" is
    // accepted. Seconds past 59 pass here too.
    const Row rows[] = {
        {u"<00:01>", 7},     {u"<00:01.5>x", 9},   {u"<00:01.50>", 10},  {u"<00:01.500>", 11},
        {u"<99:75.00>", 10}, {u"<00:01.>", 0},     {u"<00:01.5000>", 0}, {u"<0:01.50>", 0},
        {u"<00-01.50>", 0},  {u"<00:0a.50>", 0},   {u"<00:01.5x>", 0},   {u"<00:01", 0},
        {u"[00:01.00]", 0},  {u"<００:01.50>", 0}, {u"<00:01.50", 0},    {u"", 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(wordTimeLength(row.text), row.length) << narrow(row.text);
}

TEST(WordTimes, strippingChangesOnlyTheLyricTextOfTheResult)
{
    struct Row
    {
        const char *name;
        std::initializer_list<std::u16string_view> lines;
        std::u16string_view kept;
        std::u16string_view stripped;
    };
    // Lines are split before word times go. In SplitAsInTheFile the rest has 10 + 7 = 17
    // characters and is split; without "<00:03>" only 10 would be left, too few, and the second
    // tag would become lyric. In AngleBracketBeforeAWordTime the first "<" starts no word time, so
    // it is kept and the search goes on at the next character.
    const Row rows[] = {
        {"Words",
         {u"[00:01.00]<00:01.00>你 <00:01.50>好<00:02.00>"},
         u"<00:01.00>你 <00:01.50>好<00:02.00>\r\n",
         u"你 好\r\n"},
        {"EveryShape",
         {u"[00:01.00]<00:01>a<00:01.5>b<00:01.50>c<00:01.500>d"},
         u"<00:01>a<00:01.5>b<00:01.50>c<00:01.500>d\r\n",
         u"abcd\r\n"},
        {"MalformedOnesStay",
         {u"[00:01.00]<b>x</b><0:01.00>y<00:01.>z<00:01.5"},
         u"<b>x</b><0:01.00>y<00:01.>z<00:01.5\r\n",
         u"<b>x</b><0:01.00>y<00:01.>z<00:01.5\r\n"},
        {"AngleBracketBeforeAWordTime",
         {u"[00:01.00]<<00:01.00>a"},
         u"<<00:01.00>a\r\n",
         u"<a\r\n"},
        // The rest "[00:02.00]<00:03>" is long enough to be split as it stands in the file.
        {"SplitAsInTheFile",
         {u"[00:01.00][00:02.00]<00:03>"},
         u"<00:03>\r\n<00:03>\r\n",
         u"\r\n\r\n"},
        // The word time before the second tag is text before a tag, as it stands in the file.
        {"TextBeforeATagAsInTheFile",
         {u"[00:01.00]<00:01.00>[00:02.00]x"},
         u"<00:01.00>[00:02.00]x\r\n",
         u"[00:02.00]x\r\n"},
        {"HeaderAndTaglessLinesUntouched",
         {u"[ti:<00:01.00>]", u"<00:01.00>plain", u"[00:02.00]<00:02.00>b"},
         u"     歌曲：<00:01.00>\r\n<00:02.00>b\r\n",
         u"     歌曲：<00:01.00>\r\nb\r\n"},
    };
    for (const Row &row : rows) {
        const std::u16string text = joinLines(row.lines);
        Workspace kept;
        kept.convert(text);
        Workspace stripped;
        stripped.convert(text, WordTimes::strip);
        EXPECT_EQ(narrow(kept.txtall()), narrow(row.kept)) << row.name;
        EXPECT_EQ(narrow(stripped.txtall()), narrow(row.stripped)) << row.name;
        // Stripping may not add, remove or reword a problem, because problems describe the file as
        // it was read.
        EXPECT_EQ(stripped.problems().messages(), kept.problems().messages()) << row.name;
        ASSERT_EQ(stripped.entries().size(), kept.entries().size()) << row.name;
        for (std::size_t k = 0; k < kept.entries().size(); ++k)
            EXPECT_EQ(stripped.entries()[k].entrytime, kept.entries()[k].entrytime) << row.name;
        // The file's own text is still there, for the places of the problems.
        EXPECT_TRUE(stripped.text().starts_with(text)) << row.name;
    }
}

// ---------------------------------------------------------------------------------------------
// The reader: header lines make the header block, every other line is a body line.

struct HeaderCase
{
    const char *name;
    std::u16string_view line;
    std::u16string_view header; // what the line adds to the header block
    std::int64_t bodyLines; // how many body lines it counts

    friend void PrintTo(const HeaderCase &row, std::ostream *out) { *out << row.name; }
};

class Reader : public testing::TestWithParam<HeaderCase>
{ };

TEST_P(Reader, sortsHeaderLinesFromBodyLines)
{
    const HeaderCase &row = GetParam();
    const Workspace workspace = converted({row.line});
    EXPECT_EQ(narrow(workspace.txthead()), narrow(row.header));
    EXPECT_EQ(workspace.bodyline(), row.bodyLines);
}

// The first three characters choose the label, in lower case only. The value runs from the fifth
// character up to the last one, which is dropped whatever it is: "[ti:name] " loses the blank and
// keeps "]". If the last character is a surrogate pair, both halves go, while a lone low surrogate
// goes alone. With three or four characters the value is empty. "[by:someone]" and "[offset:100]"
// are header lines that add nothing and are not counted; "[length:03:45]" and "[ve:1.0]" are body
// lines.
INSTANTIATE_TEST_SUITE_P(
    Lines, Reader,
    testing::Values(
        HeaderCase {"Artist", u"[ar:周杰伦]", u"     艺术家：周杰伦\r\n", 0},
        HeaderCase {"Title", u"[ti:晴天]", u"     歌曲：晴天\r\n", 0},
        HeaderCase {"Album", u"[al:叶惠美]", u"     所属专辑：叶惠美\r\n", 0},
        HeaderCase {"EmptyValue", u"[ar:]", u"     艺术家：\r\n", 0},
        HeaderCase {"FourthCharacterSkipped", u"[ar-name]", u"     艺术家：name\r\n", 0},
        HeaderCase {"LastCharacterDropped", u"[ti:name] ", u"     歌曲：name]\r\n", 0},
        HeaderCase {"LastCharacterOutsideTheBasicPlaneDroppedWhole", u"[ti:歌名😀",
                    u"     歌曲：歌名\r\n", 0},
        HeaderCase {"OnlyCharacterOutsideTheBasicPlaneDroppedWhole", u"[ar:😀", u"     艺术家：\r\n",
                    0},
        HeaderCase {"CharacterOutsideTheBasicPlaneBeforeTheLastKept", u"[al:😀]",
                    u"     所属专辑：😀\r\n", 0},
        HeaderCase {"LoneLowSurrogateLastDroppedAlone", u"[ti:ab\xDC00", u"     歌曲：ab\r\n", 0},
        HeaderCase {"ThreeCharacters", u"[ar", u"     艺术家：\r\n", 0},
        HeaderCase {"FourCharacters", u"[al:", u"     所属专辑：\r\n", 0},
        HeaderCase {"Author", u"[by:someone]", u"", 0},
        HeaderCase {"Offset", u"[offset:100]", u"", 0},
        HeaderCase {"Capitals", u"[AR:name]", u"", 1},
        HeaderCase {"Length", u"[length:03:45]", u"", 1},
        HeaderCase {"Version", u"[ve:1.0]", u"", 1}, HeaderCase {"TwoCharacters", u"[a", u"", 1},
        HeaderCase {"EmptyLine", u"", u"", 1}),
    [](const testing::TestParamInfo<HeaderCase> &row) { return row.param.name; });

TEST(Reader, headerLinesAnywhereComeFirstInFileOrder)
{
    // Two artist lines both stay, as a header line adds to the block and replaces nothing. Their
    // order comes from the file, not from the times around them.
    const Workspace workspace = converted(
        {u"[00:02.00]second", u"[ar:one]", u"[00:01.00]first", u"[ar:two]", u"[ti:title]"});
    EXPECT_EQ(workspace.txtall(),
              u"     艺术家：one\r\n     艺术家：two\r\n     歌曲：title\r\n"
              u"first\r\nsecond\r\n");
    EXPECT_EQ(workspace.bodyline(), 2);
}

TEST(Reader, emptyTextGivesNothing)
{
    Workspace workspace;
    // No characters means no line, so nothing is counted; a single line end would already make one
    // empty body line.
    workspace.convert(u"");
    EXPECT_EQ(workspace.txtall(), u"");
    EXPECT_EQ(workspace.bodyline(), 0);
    EXPECT_EQ(workspace.problems().wrongcount(), 0u);
}

TEST(Lines, endAtCarriageReturnLineFeedOrEither)
{
    struct Row
    {
        std::u16string_view text;
        std::vector<std::u16string_view> lines;
    };
    // CR LF together is one end, but LF CR is two, with an empty line between them. The end of the
    // last line starts no further line, so "a\r\n" and "a" give the same, and "\r\n\r\n" gives two
    // empty lines, not three.
    const Row rows[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"\r\n\r\n", {u"", u""}},
        {u"a\r\n\r\nb\n", {u"a", u"", u"b"}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(splitLines(row.text), row.lines) << narrow(row.text);
}

// ---------------------------------------------------------------------------------------------
// The timeline and the result text.

TEST(Timeline, ordersEveryValidTagByTime)
{
    struct Row
    {
        const char *name;
        std::initializer_list<std::u16string_view> lines;
        std::u16string_view result;
    };
    // Entries are compared by their full time: in MinutesBeatSeconds 59.99, 60 and 75 give a, b,
    // c. In FractionsKept whole seconds alone would make three ties and leave the file's order c,
    // b, a. A line appears once per valid tag, so SameTagTwice gives its text twice, and a line
    // with an empty lyric still gives a line end.
    const Row rows[] = {
        {"TwoTagsOneLine", {u"[00:10.00][00:05.00]text"}, u"text\r\ntext\r\n"},
        {"EarlierTagFirst",
         {u"[00:10.00][00:05.00]late", u"[00:07.00]middle"},
         u"late\r\nmiddle\r\nlate\r\n"},
        {"EqualTimesInFileOrder",
         {u"[00:05.00]one", u"[00:05.00]two", u"[00:01.00]zero"},
         u"zero\r\none\r\ntwo\r\n"},
        {"SameTagTwice",
         {u"[00:05.00][00:05.00]twice", u"[00:01.00]before"},
         u"before\r\ntwice\r\ntwice\r\n"},
        {"FractionsKept", {u"[00:10.70]c", u"[00:10.20]b", u"[00:10.10]a"}, u"a\r\nb\r\nc\r\n"},
        {"BadTagSkipped",
         {u"[00:03.00][00:0x.00]x and more", u"[00:02.00]y"},
         u"y\r\nx and more\r\n"},
        {"EmptyLyric", {u"[00:02.00]", u"[00:01.00]a"}, u"a\r\n\r\n"},
        {"TaglessLineGivesNothing", {u"no tags here", u"[00:01.00]a"}, u"a\r\n"},
        {"HeaderOnly", {u"[ti:t]", u"[ar:a]"}, u"     歌曲：t\r\n     艺术家：a\r\n"},
        {"NoValidTag", {u"[al:x]", u"[xx:yy]z"}, u"     所属专辑：x\r\n"},
        {"NoHeader", {u"[00:01.00]first"}, u"first\r\n"},
        {"MinutesBeatSeconds", {u"[01:00.00]b", u"[00:59.99]a", u"[00:75]c"}, u"a\r\nb\r\nc\r\n"},
    };
    for (const Row &row : rows) {
        const Workspace workspace = converted(row.lines);
        EXPECT_EQ(narrow(workspace.txtall()), narrow(row.result)) << row.name;
        // The result is the header block followed by the body, so the body is what remains behind
        // the block's length.
        EXPECT_EQ(narrow(workspace.txtbody()),
                  narrow(row.result.substr(workspace.txthead().size())))
            << row.name;
    }
}

struct SortCase
{
    const char *name;
    int linecount; // of one, two or three tags each
    std::size_t threads;

    friend void PrintTo(const SortCase &row, std::ostream *out) { *out << row.name; }
};

class SortOrder : public testing::TestWithParam<SortCase>
{ };

TEST_P(SortOrder, isTheOrderOfNeighbourExchanges)
{
    // The order a sort that exchanges neighbours only when the first is strictly later leaves:
    // equal times keep their gathering order. Checked on random times with many ties, for a
    // timeline short enough to be merge-sorted, one long enough to be radix-sorted and one so long
    // that it is sorted in halves, on one thread and on several. Times of whole tenths are written
    // with one, two or three digits after the point, which gives times of one millisecond that
    // differ in their last bits ("[00:00.3]" is 3 × 0.1, a little more than "[00:00.30]").
    const int linecount = GetParam().linecount;
    // A fixed seed repeats the same times in each run, so a failure can be looked at again.
    std::mt19937 random(7);
    // Up to 99:59.99.
    std::uniform_int_distribution<int> centiseconds(0, std::min(linecount, 599999));
    // The next two generators draw from one sequence, so their calls must keep their order for the
    // times to stay the same.
    std::uniform_int_distribution<int> fractionDigits(1, 3);
    // Holds for 0 to 99 only, since value / 10 must be one digit. The cap of 599999 above keeps
    // the minutes at 99 or less.
    const auto twoDigits = [](int value) {
        return std::u16string {static_cast<char16_t>(u'0' + value / 10),
                               static_cast<char16_t>(u'0' + value % 10)};
    };
    std::vector<std::u16string> lines;
    for (int line = 0; line < linecount; ++line) {
        std::u16string text;
        for (int tag = 0; tag < 1 + line % 3; ++tag) {
            // Cuts the time down to a tenth of a second, which makes many ties, and moves the
            // times of each fourth line by five hundredths: 1237 becomes 1230, or 1235 on such a
            // line.
            const int value = centiseconds(random) / 10 * 10 + (line % 4 == 0 ? 5 : 0);
            std::u16string fraction = twoDigits(value % 100);
            // Only a fraction that ends in 0 can be written shorter or longer without changing its
            // time: 30 becomes "3", "30" or "300". The 5 in 35 has to stay.
            if (value % 10 == 0) {
                const int digits = fractionDigits(random);
                fraction = digits == 1 ? fraction.substr(0, 1)
                    : digits == 2      ? fraction
                                       : fraction + u"0";
            }
            // 6230 hundredths give 6230 / 6000 = 1 minute, 62 % 60 = 2 seconds and the fraction
            // 30: "[01:02.30]".
            text += u"[" + twoDigits(value / 6000) + u":" + twoDigits(value / 100 % 60) + u"." +
                fraction + u"]";
        }
        // The number makes the lyric differ from line to line, so swapped ties between lines are
        // seen. The lyric has at least 6 characters and a tag at least 9, which makes 15, so the
        // last tag is always split off.
        text += u"line " + decimal(static_cast<std::uint64_t>(line));
        lines.push_back(text);
    }
    std::u16string file;
    for (const std::u16string &line : lines)
        file += line + u"\r\n";
    Workspace workspace;
    // Has to be set before the conversion it is meant for. The low splitFrom lets the work be
    // split on small texts as well.
    workspace.setParallelism({.threads = GetParam().threads, .splitFrom = 1000});
    workspace.convert(file);

    // Gather as the file gives them, then exchange neighbours as long as any are out of order.
    struct Entry
    {
        double time;
        std::u16string_view text;
    };
    std::vector<Entry> expected;
    // The expected entries use the times the workspace itself found, so this test checks only the
    // order; the times have their own tests.
    for (const StoredLine &line : workspace.storedLines()) {
        for (const TimeTag &tag : workspace.tags(line))
            expected.push_back({tag.tagtime, workspace.linetext(line)});
    }
    // Too many for that on the long timelines, where a stable sort by time, which leaves the same
    // order, stands in.
    if (expected.size() <= 10000) {
        // After each round the latest of the first i entries stands at their end, so the next
        // round is one shorter. The strict > leaves ties alone: times 3, 1, 1 become 1, 1, 3 with
        // the two ones in their old order. With fewer than two entries no round runs.
        for (std::size_t i = expected.size(); i >= 2; --i) {
            for (std::size_t j = 0; j + 1 < i; ++j) {
                if (expected[j].time > expected[j + 1].time)
                    std::swap(expected[j], expected[j + 1]);
            }
        }
    } else {
        // Comparing by time alone leaves ties to the stable sort; another key would hide a wrong
        // order among them.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Entry &a, const Entry &b) { return a.time < b.time; });
    }
    ASSERT_EQ(workspace.entries().size(), expected.size());
    // Stops after ten wrong entries, as one misplaced entry can shift a great many behind it.
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < expected.size() && wrong < 10; ++k) {
        const bool same = workspace.entries()[k].entrytime == expected[k].time &&
            workspace.entrytext(workspace.entries()[k]) == expected[k].text;
        EXPECT_TRUE(same) << "entry " << k;
        wrong += same ? 0 : 1;
    }
}

// Lines have two tags on average, so the timelines have 799, 7999 and 1,200,000 entries. The first
// two are checked by neighbour exchanges, the long ones by the stable sort.
INSTANTIATE_TEST_SUITE_P(Timelines, SortOrder,
                         testing::Values(SortCase {"mergeSorted", 400, 1},
                                         SortCase {"radixSorted", 4000, 1},
                                         SortCase {"sortedInHalves", 600000, 1},
                                         SortCase {"sortedInHalvesOnFourThreads", 600000, 4}),
                         [](const testing::TestParamInfo<SortCase> &row) {
                             return row.param.name;
                         });

TEST(Conversion, repeatedConversionGivesTheSameResult)
{
    // Holds a header line, a dropped line and a malformed second tag, so that the header block,
    // the log and the line count would each show anything left from the first run.
    const std::u16string text =
        joinLines({u"[ti:t]", u"[00:02.00]b", u"x[00:01.00]a", u"[00:01.00][xx:00.00]aaaa"});
    Workspace workspace;
    workspace.convert(text);
    const std::u16string first = workspace.txtall();
    const std::vector<std::u16string> problems = workspace.problems().messages();
    workspace.convert(text);
    EXPECT_EQ(workspace.txtall(), first);
    EXPECT_EQ(workspace.problems().messages(), problems);
    // Three body lines, not six: the count starts again with each conversion.
    EXPECT_EQ(workspace.bodyline(), 3);
    EXPECT_EQ(first, u"     歌曲：t\r\naaaa\r\nb\r\n");
}

TEST(Conversion, givesTheSameResultWhenItGivesTheTagsBack)
{
    // On one thread and split over four, with translations and credits shaped after the sort,
    // and the tags of the next conversion kept again.
    std::u16string text =
        joinLines({u"[ti:t]", u"[00:02.00]b", u"x[00:01.00]a", u"[xx:00.00]c",
                   u"[00:01.00]作词：某人", u"[00:03.00]原文", u"[00:03.00]译文"});
    // Each round adds 43 characters, a line with two tags and a line between their times, until
    // the text is well past splitFrom.
    while (text.size() < 4000)
        text += joinLines({u"[00:05.00][00:04.00]more", u"[00:04.50]again"});
    for (const std::size_t threads : {std::size_t {1}, std::size_t {4}}) {
        for (const Translations translations : {Translations::keep, Translations::both}) {
            Workspace kept;
            Workspace given;
            for (Workspace *workspace : {&kept, &given})
                workspace->setParallelism({.threads = threads, .splitFrom = 1000});
            kept.convert(text, {.translations = translations, .dropCredits = true});
            given.convert(text,
                          {.translations = translations, .dropCredits = true, .keepTags = false});
            EXPECT_EQ(given.txtall(), kept.txtall()) << threads;
            EXPECT_EQ(given.problems().messages(), kept.problems().messages()) << threads;
            ASSERT_EQ(given.entries().size(), kept.entries().size()) << threads;
            const StoredLine &timed = given.storedLines().at(given.entries().front().line);
            EXPECT_GT(timed.tagcount, 0U);
            // The line still says how many tags it had, though the tags themselves are no longer
            // there to be read.
            EXPECT_TRUE(given.tags(timed).empty());
            given.convert(text);
            EXPECT_EQ(given.tags(timed).size(), timed.tagcount);
        }
    }
}

TEST(Conversion, resetEmptiesEverything)
{
    Workspace workspace;
    workspace.convert(joinLines({u"[ti:t]", u"x[00:01.00]", u"[00:01.00]a"}));
    ASSERT_EQ(workspace.problems().wrongcount(), 1u);
    // Clears the log and the body line count along with the text, or the next message would carry
    // a wrong line number.
    workspace.resetall();
    EXPECT_EQ(workspace.txtall(), u"");
    EXPECT_EQ(workspace.txthead(), u"");
    EXPECT_EQ(workspace.bodyline(), 0);
    EXPECT_TRUE(workspace.storedLines().empty());
    EXPECT_TRUE(workspace.entries().empty());
    EXPECT_EQ(workspace.problems().wrongcount(), 0u);
    // The next conversion's first problem is problem 1 again, on body line 1.
    workspace.convert(joinLines({u"y[00:01.00]"}));
    ASSERT_EQ(workspace.problems().wrongcount(), 1u);
    EXPECT_EQ(workspace.problems().message(1), splitterMessage(1));
}

TEST(Conversion, stagesRunByHandAddUpLikeAWholeConversion)
{
    Workspace byHand;
    for (std::u16string_view line : {u"[ar:a]", u"[00:02.00]b", u"[00:01.00]a"})
        byHand.readLine(line);
    // The order matters: gathering takes only tags already checked and not marked bad, and sorting
    // orders only what has been gathered.
    byHand.checktags();
    byHand.collecttimes();
    byHand.sortbytime();
    EXPECT_EQ(byHand.txtall(), converted({u"[ar:a]", u"[00:02.00]b", u"[00:01.00]a"}).txtall());
    EXPECT_EQ(byHand.txtbody(), u"a\r\nb\r\n");
}

TEST(Conversion, resultTextIsWrittenFromWhatTheStagesHaveLeft)
{
    // A header line counts in the result text as soon as it is read; a body line only once its
    // tags are checked, gathered and sorted.
    Workspace byHand;
    for (std::u16string_view line : {u"[ar:a]", u"[00:02.00]b", u"[00:01.00]a"})
        byHand.readLine(line);
    byHand.checktags();
    byHand.collecttimes();
    byHand.sortbytime();
    // Read after the sort: the title joins the header block at once, while "c" is stored but
    // stands in no entry, so the body stays as it was.
    byHand.readLine(u"[ti:later]");
    byHand.readLine(u"[00:03.00]c");
    EXPECT_EQ(byHand.txtall(), u"     艺术家：a\r\n     歌曲：later\r\na\r\nb\r\n");
    EXPECT_EQ(byHand.txtbody(), u"a\r\nb\r\n");
    Workspace fresh;
    fresh.readLine(u"[ar:x]");
    fresh.readLine(u"[00:01.00]y");
    EXPECT_EQ(fresh.txtall(), u"     艺术家：x\r\n");
    EXPECT_EQ(fresh.txtbody(), u"");
}

TEST(Conversion, readLineCopiesALineOfTheWorkspacesOwnText)
{
    // A line that stands in the workspace's text already is read like any other, though the copy
    // may move the text it stands in.
    Workspace workspace;
    workspace.readLine(u"[00:01.00]first");
    // The first line has 10 + 5 = 15 characters. A hundred copies make the text grow again and
    // again while the source is a view into it.
    for (int k = 0; k < 100; ++k)
        workspace.readLine(workspace.text().substr(0, 15));
    workspace.checktags();
    workspace.collecttimes();
    workspace.sortbytime();
    ASSERT_EQ(workspace.entries().size(), 101u);
    for (const TimelineEntry &entry : workspace.entries())
        EXPECT_EQ(workspace.entrytext(entry), u"first");
    EXPECT_EQ(workspace.bodyline(), 101);
}

TEST(TagCheck, namesTheBodyLinesOfBadTagsPastDroppedLinesOnOneThreadAndOnFour)
{
    // Body lines that stay (with a good tag, with a bad one, empty) between dropped ones, with
    // and without a message of their own, and header lines, which are not body lines: each
    // message names the body line where it was found, in a text long enough to be split.
    std::u16string text = u"[ti:t]\r\n";
    std::vector<std::u16string> splitter;
    std::vector<std::u16string> badTags;
    int bodyline = 0;
    for (int line = 0; line < 600; ++line) {
        // Comes before the count goes up, so a header line takes no body line number and none of
        // the cases below.
        if (line % 7 == 6) {
            text += u"[ar:a]\r\n";
            continue;
        }
        ++bodyline;
        switch (line % 5) {
        case 0:
            text += u"[00:01.00]good\r\n";
            break;
        case 1:
            text += u"x[00:01.00]\r\n";
            splitter.push_back(splitterMessage(bodyline));
            break;
        case 2:
            text += u"[abc\r\n"; // no tag to take: dropped without a message
            break;
        case 3:
            text += u"[00:02.00][0x:00.00]bad second tag\r\n";
            badTags.push_back(u"正文第" + decimal(static_cast<std::uint64_t>(bodyline)) +
                              u"行第2个时间标记[0x:00.00]格式有误，在该时间点不予显示！");
            break;
        default:
            text += u"\r\n";
        }
    }
    // All splitter messages come before all tag messages, each group in line order, and splitting
    // the work over four threads must not mix them.
    std::vector<std::u16string> expected = splitter;
    expected.insert(expected.end(), badTags.begin(), badTags.end());
    for (const std::size_t threads : {std::size_t {1}, std::size_t {4}}) {
        Workspace workspace;
        workspace.setParallelism({.threads = threads, .splitFrom = 1000});
        workspace.convert(text);
        EXPECT_EQ(workspace.bodyline(), bodyline) << threads;
        EXPECT_EQ(workspace.problems().messages(), expected) << threads;
    }
}

// ---------------------------------------------------------------------------------------------
// No limits: far more lines, tags, entries and problems than the 16-bit counters once held.

TEST(Limits, largeFilesConvertInFull)
{
    std::u16string text;
    // Two body lines a round give 80,000, which is more than 16 bits can count, as are the 200,000
    // entries; the 40,000 problems are more than a signed 16-bit number holds.
    constexpr int lines = 40000;
    for (int line = 0; line < lines; ++line) {
        // Five tags a line: 200,000 entries in all; every line is followed by a bad one.
        text += u"[00:01.00][00:02.00][00:03.00][00:04.00][00:05.00]lyric\r\n";
        text += u"bad[00:01.00]\r\n";
    }
    Workspace workspace;
    workspace.convert(text);
    EXPECT_EQ(workspace.bodyline(), 2 * lines);
    EXPECT_EQ(workspace.entries().size(), 200000u);
    EXPECT_EQ(workspace.problems().wrongcount(), static_cast<std::size_t>(lines));
    EXPECT_EQ(workspace.problems().message(40000), splitterMessage(80000));
    // An entry adds "lyric" and CR LF, 7 characters, and there is no header block.
    EXPECT_EQ(workspace.txtall().size(), 200000u * 7);
}

TEST(Limits, oneLineWithHundredsOfTags)
{
    std::u16string line;
    for (int tag = 0; tag < 150; ++tag) {
        // Keeps the minutes at two digits, as a valid tag needs: tags 0 to 89 give 10 to 99, and
        // tags 90 to 149 give 10 to 69 again. The latest time is therefore 99:00, or 5940 seconds,
        // although it is not the last tag of the line.
        const auto minutes = static_cast<std::uint64_t>(10 + tag % 90);
        line += u"[" + decimal(minutes) + u":00]";
    }
    line += u"many tags here";
    const Workspace workspace = converted({line});
    ASSERT_EQ(workspace.storedLines().size(), 1u);
    EXPECT_EQ(workspace.tags(workspace.storedLines().front()).size(), 150u);
    EXPECT_EQ(workspace.entries().size(), 150u);
    EXPECT_EQ(workspace.entries().back().entrytime, 99 * 60.0);
    EXPECT_EQ(workspace.problems().wrongcount(), 0u);
}

// Zero must give one digit and not an empty text, and 1000 no separator.
TEST(Numbers, areWrittenAsPlainDigits)
{
    EXPECT_EQ(decimal(0), u"0");
    EXPECT_EQ(decimal(7), u"7");
    EXPECT_EQ(decimal(1000), u"1000");
    EXPECT_EQ(decimal(32768), u"32768");
}

} // namespace
