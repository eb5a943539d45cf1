#pragma once

// The lyric conversion: an LRC text in, the result text and the problem log out.
//
// Standard C++ only. The conversion opens no file and knows no window: it takes the decoded text
// of a lyric file and leaves the header block, the timeline and the problems it found
// (`ProblemLog`), from which the result text (`txtall`) is written.
//
// A conversion runs in a fixed order of stages, each leaving its results in the workspace for the
// next: the reading stage sorts every line into a header line or a body line and cuts the time
// tags off each body line (splittags); `checktags` times every stored tag and marks the malformed
// ones; `collecttimes` turns every valid tag into a timeline entry; and `sortbytime` orders the
// entries. The result text is written from what the stages left whenever it is asked for, and
// the result file and the result pane are written from the same tables, line by line
// (resultlines.h), without it.
//
// The rules of the stages stand in rules.cpp, in this order, beside those of rules.h. How a large
// conversion is carried out stands apart: parts.cpp reads, checks and gathers a large text in
// parts over threads, sort.cpp sorts a long timeline by radix, and tables.cpp finds the room the
// tables need. Each gives what the rules give on one thread.

#include "conversion/parallel.h"
#include "conversion/rules.h"
#include "conversion/translations.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillamy::conversion {

// One time tag cut off the front of a body line. Its text stays in the workspace's copy of the
// lyric text, where `Workspace::tagtext` finds it.
struct TimeTag
{
    // Where the tag's "[" stands in the workspace's text: 55 bits, more than any memory holds.
    std::uint64_t offset : 55 = 0;
    std::uint64_t length : 8 = 0; // 7 to 11 characters, both brackets included
    bool tagbad : 1 = false; // true when the tag failed the check
    double tagtime = 0; // its time in seconds; meaningful only when tagbad is false
};
// A large file holds millions of tags, several for each line: two words each, the body line they
// came from being their line's (Workspace::tagline).
static_assert(sizeof(TimeTag) == 16);

// What the splitter keeps of one body line: where its lyric text stands in the workspace's text,
// and which of the workspace's tags are its own.
struct StoredLine
{
    std::size_t textOffset = 0;
    std::size_t textLength = 0;
    std::size_t firstTag = 0;
    std::size_t tagcount = 0;
};

// One line of the result: a time paired with the lyric text of the stored line it came from.
struct TimelineEntry
{
    double entrytime = 0;
    std::size_t line = 0; // index of the stored line whose text is the entry's text
};

// What a problem message tells of, and where in the workspace's text the conversion found it.
enum class ProblemKind {
    textBeforeTag, // a tag stands behind other text: a line that opens so is dropped, and after
                   // tags the splitting stops, the rest staying in the lyric text
    malformedTag, // a stored tag failed the check
};

struct ProblemPlace
{
    ProblemKind kind = ProblemKind::malformedTag;
    // The offset in the workspace's text of the malformed tag's "[", or of the first character
    // before a tag that is not a blank.
    std::size_t offset = 0;
};

// The problem messages of a conversion, in the order in which they were logged, each with its
// place. Each is kept as the few facts its message is made of (a bad tag's text is at most 11
// characters), not as its text, so that a file of nothing but bad tags takes little more memory
// than its tags; a message is written out when it is asked for.
class ProblemLog
{
public:
    // "歌词正文第N行时间标记前有不合法字符，lrc格式错误，该行不予显示", found at `offset`.
    void illegalBeforeTag(std::uint64_t bodyline, std::size_t offset)
    {
        wrongmsg.push_back({bodyline, 0, offset, {}, 0});
    }
    // "正文第N行第M个时间标记TAG格式有误，在该时间点不予显示！", the tag's "[" at `offset`.
    void badTag(std::uint64_t bodyline, std::uint64_t number, std::u16string_view tag,
                std::size_t offset);
    // Appends every problem of `other`, in its order: the log of a part read apart.
    void append(const ProblemLog &other)
    {
        wrongmsg.insert(wrongmsg.end(), other.wrongmsg.begin(), other.wrongmsg.end());
    }
    void clear() { wrongmsg.clear(); }

    [[nodiscard]] std::size_t wrongcount() const { return wrongmsg.size(); }
    // Problem k (counted from 1, as the problem window numbers them).
    [[nodiscard]] std::u16string message(std::size_t k) const;
    [[nodiscard]] std::vector<std::u16string> messages() const;
    // Where problem k was found.
    [[nodiscard]] ProblemPlace place(std::size_t k) const
    {
        const Problem &problem = wrongmsg.at(k - 1);
        return {problem.number == 0 ? ProblemKind::textBeforeTag : ProblemKind::malformedTag,
                problem.offset};
    }

private:
    static constexpr std::size_t longestTag = 11;
    struct Problem
    {
        std::uint64_t bodyline = 0;
        std::uint64_t number = 0; // of the tag in its line; 0 for characters before a tag
        std::size_t offset = 0;
        std::array<char16_t, longestTag> tag {};
        std::uint8_t tagLength = 0;
    };
    // In blocks, so that a log of millions never needs room for twice its size while it grows.
    std::deque<Problem> wrongmsg;
};

// The shaping steps that a conversion runs on request. Without any, the result is what the rules
// make of the file.
struct Steps
{
    WordTimes wordTimes = WordTimes::keep;
    Translations translations = Translations::keep;
    bool dropCredits = false; // the credit lines at the start of the timeline left out
    // Whether the table of time tags stays after the timeline is gathered from it. A caller that
    // asks nothing more of the tags gives it back then: the largest table of a large file, which
    // the sort and the writing then do without. tags() is empty for every line afterwards.
    bool keepTags = true;
};

class Workspace
{
public:
    // The whole convert command: empties the workspace and the problem log, then runs every stage
    // over the lines of `text`; `stripWordTimes` only when `wordTimes` asks for it. Converting the
    // same text twice gives the same result twice.
    void convert(std::u16string text, WordTimes wordTimes = WordTimes::keep);
    // The same with every shaping step that `steps` asks for, each between the stages whose
    // results it changes.
    void convert(std::u16string text, const Steps &steps);

    // The stages, in the order in which `convert` runs them. They add to what the workspace holds.
    // `readLine` is the reading stage for one line, which it copies into the workspace's text.
    void readLine(std::u16string_view line);
    void checktags();
    // Takes the word times out of the lyric text of every stored line that has tags. The tags
    // and the splitting stay as they were: the stripped text is written behind the workspace's
    // text, and the line points there.
    void stripWordTimes();
    // What a shaping step that changes words makes of texts: their new forms, in their order.
    using TextRewrite =
        std::function<std::vector<std::u16string>(std::span<const std::u16string_view> texts)>;
    // Rewrites the lyric text of every stored line that stands in the result and every value of
    // the header block with `rewrite`, which is given each distinct text once, so that a line
    // sung many times costs one rewriting. The tags, the labels, the splitting and the problems
    // stay as they were; a changed lyric text is written behind the workspace's text, and the
    // lines that held it point there (rewrite.cpp).
    void rewriteTexts(const TextRewrite &rewrite);
    // The value of an artist, title or album line of the file as the result gives it: as
    // rewriteTexts rewrote it for the header block, or as it stands. For the formats that write
    // those lines themselves.
    [[nodiscard]] std::u16string_view shownHeaderValue(std::u16string_view value) const;
    void collecttimes();
    void sortbytime();

    // The shaping of bilingual lyrics (translations.cpp). `markTranslations`, after the reading
    // stage, tells each stored line's part: it takes a "[tr:LANG]" mark off the line, so that the
    // mark is neither lyric text nor a tag to check, and finds the untimed line that translates
    // the line before it, which `timeUntimedTranslations` times. `shapeTranslations`, after
    // `sortbytime`, makes the timeline of the mode from the lines of each time: the originals,
    // their translations, or both.
    void markTranslations();
    // After `checktags`: an untimed translation is timed as its original.
    void timeUntimedTranslations();
    void shapeTranslations(Translations translations);
    // Takes the credit lines at the start of the timeline out of it.
    void dropCredits();
    // Moves every time of the timeline by `milliseconds` (shift.cpp), none below zero, as if
    // every tag of the file had been written that much later (earlier for a negative shift).
    // The timeline keeps its order: entries that the clamp brings to zero keep the order of
    // their times. Gives how many times were clamped.
    std::size_t shiftTimes(std::int64_t milliseconds);
    // What shiftTimes moved the timeline by, 0 when it did not run.
    [[nodiscard]] std::int64_t timeShift() const { return timeShift_; }
    // The time of a tag at `seconds` once the timeline is moved by `milliseconds`.
    [[nodiscard]] static double shiftedTime(double seconds, std::int64_t milliseconds);
    // The timeline entries, from the first on, that are credits at the start of the timeline: a
    // run of entries each of which is a credit or blank, the first entry (the song's title, as
    // services write it) being allowed to be neither.
    [[nodiscard]] std::vector<std::size_t> leadingCredits() const;

    // Empties the workspace and the problem log, as before another file is loaded.
    void resetall();

    // How the stages of a large conversion may be split over threads; one thread unless set. The
    // result is the same either way.
    void setParallelism(Parallelism parallelism) { parallelism_ = parallelism; }
    [[nodiscard]] Parallelism parallelism() const { return parallelism_; }

    // The result text: the header block and a line for every timeline entry, written out from
    // what the stages have left each time it is asked for. The workspace keeps no copy, since the
    // result file and the result pane are written from the timeline directly.
    [[nodiscard]] std::u16string txtall() const;
    // The same text written from `out` on, into room for txtallSize() characters, for a caller
    // that holds it in a string of its own (the result pane); gives where it ends.
    [[nodiscard]] std::size_t txtallSize() const;
    char16_t *writeTxtall(char16_t *out) const;
    [[nodiscard]] const std::u16string &txthead() const { return txthead_; }
    // The result text without the header block.
    [[nodiscard]] std::u16string txtbody() const;
    [[nodiscard]] std::int64_t bodyline() const { return bodyline_; }
    [[nodiscard]] const ProblemLog &problems() const { return log_; }

    // The text into which the stored lines, the tags and the problem places point: after
    // `convert`, the text it was given, and behind it what `stripWordTimes` wrote.
    [[nodiscard]] std::u16string_view text() const { return text_; }
    [[nodiscard]] const std::vector<StoredLine> &storedLines() const { return lines_; }
    [[nodiscard]] std::u16string_view linetext(const StoredLine &line) const
    {
        return std::u16string_view(text_).substr(line.textOffset, line.textLength);
    }
    // The number of the body line that stored line `index` came from, and its tags with it.
    [[nodiscard]] std::int64_t tagline(std::size_t index) const;
    [[nodiscard]] std::span<const TimeTag> tags(const StoredLine &line) const
    {
        if (!tagsKept_)
            return {};
        return std::span<const TimeTag>(tags_).subspan(line.firstTag, line.tagcount);
    }
    [[nodiscard]] std::u16string_view tagtext(const TimeTag &tag) const
    {
        return std::u16string_view(text_).substr(tag.offset, tag.length);
    }
    [[nodiscard]] const std::vector<TimelineEntry> &entries() const { return entries_; }
    [[nodiscard]] std::u16string_view entrytext(const TimelineEntry &entry) const
    {
        return linetext(lines_[entry.line]);
    }
    // The result's lines of timeline entries `first` to `end`, each with its line end: how many
    // characters they take, and the writing of them from `out` on, which returns where they end.
    [[nodiscard]] std::size_t entryLinesSize(std::size_t first, std::size_t end) const;
    char16_t *writeEntryLines(std::size_t first, std::size_t end, char16_t *out) const;

private:
    // The rules (rules.cpp).
    // The text that stored lines and tags point into: text_, or for a workspace that reads a part
    // of another's text, that text.
    [[nodiscard]] std::u16string_view source() const;
    // The reading stage for the line of `length` characters at `offset` of source().
    void readAt(std::size_t offset, std::size_t length);
    // The splittags stage for the body line of `length` characters at `offset` of source().
    void splitAt(std::size_t offset, std::size_t length);
    // Counts the body line `bodyline` as dropped by the splitter.
    void dropLine(std::int64_t bodyline);
    // The check of the tags of stored lines `first` to `end`, their problems logged in `log`.
    void checkLines(std::size_t first, std::size_t end, ProblemLog &log);
    // The order of the timeline: by time alone, so that a stable sort keeps entries of equal
    // time in the order in which they were gathered.
    [[nodiscard]] static bool byTime(const TimelineEntry &a, const TimelineEntry &b)
    {
        return a.entrytime < b.entrytime;
    }

    // The execution of a large conversion.
    // Makes room in the tables for all that the lines of `text` can hold (tables.cpp).
    void reserveFor(std::u16string_view text);
    // Makes room in the tag table for the tags of the body line `line` when it can hold more than
    // there is room for; every tag takes at least 7 characters.
    void makeRoomForTagsOf(std::u16string_view line)
    {
        constexpr std::size_t shortestTag = 7;
        if (line.size() / shortestTag > tags_.capacity() - tags_.size())
            growTagsFor(line);
    }
    void growTagsFor(std::u16string_view line);
    // The reading stage over `whole`, this workspace's text, split over the threads; the check
    // and the gathering of the timeline in runs of stored lines over the threads (parts.cpp).
    void readInParts(std::u16string_view whole);
    void checkInParallel();
    void collectInParallel();
    // Sorts the timeline on `threads` threads; one runs the single-threaded path (sort.cpp).
    void sortByMilliseconds(std::size_t threads);
    template<typename Key> void sortByKey(std::size_t threads, unsigned bits, Key key);

    // Every line the workspace has read, so that stored lines and tags can point into it.
    std::u16string text_;
    std::u16string_view source_; // set only in a workspace that reads a part of another's text
    std::u16string txthead_;
    std::int64_t bodyline_ = 0;
    std::vector<StoredLine> lines_;
    // The body lines that the splitter dropped, in order, as runs of lines one after another:
    // with the stored lines, every body line once, so that a stored line's number need not be
    // stored. A run is its first body line and the number of dropped lines before it; it lasts
    // until the next run's count, or the last one until droppedCount_.
    struct DroppedRun
    {
        std::int64_t first = 0;
        std::size_t before = 0;
    };
    std::vector<DroppedRun> droppedRuns_;
    std::size_t droppedCount_ = 0;
    std::vector<TimeTag> tags_;
    std::vector<TimelineEntry> entries_;
    bool tagsKept_ = true; // false once a conversion gave the tags back (Steps::keepTags)
    // Each stored line's part in a bilingual file, set by markTranslations only.
    enum class LineRole : std::uint8_t { original, translation, untimedTranslation, wordTiming };
    std::vector<LineRole> roles_;
    ProblemLog log_;
    Parallelism parallelism_;
    std::int64_t timeShift_ = 0; // milliseconds, set by shiftTimes only
    // The header block's values that rewriteTexts changed, each beside its new form.
    std::vector<std::pair<std::u16string, std::u16string>> rewrittenHeader_;
};

} // namespace quillamy::conversion
