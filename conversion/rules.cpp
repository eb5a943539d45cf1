// The rules of the conversion, stage by stage in the order in which a conversion runs them: the
// reading stage, splittags, checktags, the word times, collecttimes, the order of sortbytime,
// the result text, and the problem messages. Where a large conversion is split over threads, the
// stages here hand it to parts.cpp and sort.cpp, which give the same result.

#include "conversion/resultlines.h"
#include "conversion/workspace.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace quillamy::conversion {

namespace {

constexpr std::u16string_view lineEnd = u"\r\n";

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool allDigits(std::u16string_view text, std::size_t first, std::size_t count)
{
    for (std::size_t k = first; k < first + count; ++k) {
        if (!isDigit(text[k]))
            return false;
    }
    return true;
}

} // namespace

// ---- The lines of a text --------------------------------------------------------------------

std::vector<std::u16string_view> splitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    forLines(text, [&](std::u16string_view line) { lines.push_back(line); });
    return lines;
}

// ---- The reading stage: header lines and body lines -----------------------------------------

LineKind classifyLine(std::u16string_view line)
{
    // Most lines open with a time tag, and the first two characters tell them apart.
    if (line.size() < 3 || line[0] != u'[')
        return LineKind::body;
    const char16_t first = line[1];
    const char16_t second = line[2];
    if (first == u'a' && second == u'r')
        return LineKind::artist;
    if (first == u't' && second == u'i')
        return LineKind::title;
    if (first == u'a' && second == u'l')
        return LineKind::album;
    if ((first == u'b' && second == u'y') || (first == u'o' && second == u'f'))
        return LineKind::dropped;
    return LineKind::body;
}

std::u16string_view headerValue(std::u16string_view line)
{
    if (line.size() <= 5)
        return {};
    // The last character goes whole: beyond the Basic Multilingual Plane it is a surrogate pair,
    // and half of it would be left behind.
    const std::size_t last = line.size() - 1;
    const bool pair = last > 4 && line[last] >= 0xDC00 && line[last] <= 0xDFFF &&
        line[last - 1] >= 0xD800 && line[last - 1] <= 0xDBFF;
    return line.substr(4, line.size() - (pair ? 6 : 5));
}

void Workspace::readLine(std::u16string_view line)
{
    // The line is copied behind what the workspace holds, so that its stored line, its tags and
    // its problems can point into the workspace's text like those of a converted text.
    const std::size_t offset = text_.size();
    text_.append(line);
    readAt(offset, line.size());
}

std::u16string_view Workspace::source() const
{
    return source_.data() != nullptr ? source_ : std::u16string_view(text_);
}

void Workspace::readAt(std::size_t offset, std::size_t length)
{
    // A header line adds its label and its value to the header block, wherever it stands in the
    // file; every other line is the next body line.
    const std::u16string_view line = source().substr(offset, length);
    std::u16string_view label;
    switch (classifyLine(line)) {
    case LineKind::artist:
        label = artistLabel;
        break;
    case LineKind::title:
        label = titleLabel;
        break;
    case LineKind::album:
        label = albumLabel;
        break;
    case LineKind::dropped:
        return;
    case LineKind::body:
        ++bodyline_;
        splitAt(offset, length);
        return;
    }
    txthead_.append(label).append(headerValue(line)).append(lineEnd);
}

// ---- splittags: the time tags cut off the front of a body line ------------------------------

void Workspace::splitAt(std::size_t offset, std::size_t length)
{
    // A tag is a "[" and a "]" standing 6 to 10 characters after it.
    constexpr std::size_t nearestClose = 6;
    constexpr std::size_t farthestClose = 10;
    // Splitting goes on only while this much of a line remains; a shorter rest is lyric text.
    constexpr std::size_t shortestSplit = 12;

    const std::u16string_view whole = source();
    std::u16string_view rest = whole.substr(offset, length);
    const std::size_t firstTag = tags_.size();
    const auto position = [&](std::u16string_view part) {
        return static_cast<std::size_t>(part.data() - whole.data());
    };
    const auto keep = [&] {
        lines_.push_back({position(rest), rest.size(), firstTag, tags_.size() - firstTag});
    };
    makeRoomForTagsOf(rest);
    for (;;) {
        // A "[" in the last position cannot open a tag and is not looked for. A line without a
        // "[" stays stored with the tags it has, none at all on the first pass.
        const std::size_t open =
            rest.empty() ? std::u16string_view::npos : rest.substr(0, rest.size() - 1).find(u'[');
        if (open == std::u16string_view::npos) {
            keep();
            return;
        }
        if (const std::size_t text = rest.substr(0, open).find_first_not_of(u' ');
            text != std::u16string_view::npos) {
            log_.illegalBeforeTag(static_cast<std::uint64_t>(bodyline_), position(rest) + text);
            break;
        }
        std::size_t close = std::u16string_view::npos;
        for (std::size_t distance = nearestClose; distance <= farthestClose; ++distance) {
            if (open + distance < rest.size() && rest[open + distance] == u']') {
                close = open + distance;
                break;
            }
        }
        if (close == std::u16string_view::npos)
            break;
        constexpr std::uint64_t offsetMask = (std::uint64_t {1} << 55) - 1;
        assert(position(rest) + open <= offsetMask);
        tags_.push_back(
            {.offset = (position(rest) + open) & offsetMask, .length = (close - open + 1) & 0xFF});
        rest.remove_prefix(close + 1);
        if (rest.size() < shortestSplit)
            break;
    }
    // A line from which no tag could be taken is dropped.
    if (tags_.size() == firstTag) {
        dropLine(bodyline_);
        return;
    }
    keep();
}

// ---- checktags: every stored tag timed or marked --------------------------------------------

namespace {

struct TagTime
{
    bool valid = false;
    double seconds = 0;
};

// Accepts "[mm:ss]", "[mm:ss.]", "[mm:ss.f]", "[mm:ss.ff]" and "[mm:ss.fff]" with ASCII digits.
// Minutes and seconds are not range-checked: "[00:75]" is 75 seconds.
TagTime timeTag(std::u16string_view tag)
{
    const std::size_t size = tag.size();
    if (size < 7 || size > 11)
        return {};
    // A digit's value, or more than 9 for any other character: one below "0" wraps around.
    const auto digit = [tag](std::size_t k) { return static_cast<unsigned>(tag[k]) - u'0'; };
    const unsigned minuteTens = digit(1);
    const unsigned minuteOnes = digit(2);
    const unsigned secondTens = digit(4);
    const unsigned secondOnes = digit(5);
    if (std::max({minuteTens, minuteOnes, secondTens, secondOnes}) > 9 || tag[3] != u':')
        return {};
    double fraction = 0;
    if (size > 7) {
        if (tag[6] != u'.')
            return {};
        // The digits between the dot and the "]".
        const std::size_t fractionDigits = size - 8;
        unsigned value = 0;
        for (std::size_t k = 7; k < 7 + fractionDigits; ++k) {
            if (digit(k) > 9)
                return {};
            value = value * 10 + digit(k);
        }
        static constexpr std::array<double, 4> scale = {0, 0.1, 0.01, 0.001};
        if (fractionDigits > 0)
            fraction = static_cast<int>(value) * scale[fractionDigits];
    }
    const double mins = static_cast<int>(minuteTens * 10 + minuteOnes) * 60.0;
    const double secs = static_cast<int>(secondTens * 10 + secondOnes);
    return {true, (mins + secs) + fraction};
}

} // namespace

void Workspace::checktags()
{
    if (parallelism_.splits(tags_.size())) {
        checkInParallel();
        return;
    }
    checkLines(0, lines_.size(), log_);
}

void Workspace::dropLine(std::int64_t bodyline)
{
    const bool follows = !droppedRuns_.empty() &&
        droppedRuns_.back().first +
                static_cast<std::int64_t>(droppedCount_ - droppedRuns_.back().before) ==
            bodyline;
    if (!follows)
        droppedRuns_.push_back({bodyline, droppedCount_});
    ++droppedCount_;
}

std::int64_t Workspace::tagline(std::size_t index) const
{
    // Every body line is stored or dropped, in order. Before the run of dropped lines at place j
    // stand its count of dropped lines and (its first line - 1 - that count) stored ones, which
    // grows with j: stored line `index` comes after every run with at most `index` stored lines
    // before it, and after all the dropped lines of those runs, none being stored inside a run.
    std::size_t low = 0;
    std::size_t high = droppedRuns_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const DroppedRun &run = droppedRuns_[middle];
        if (static_cast<std::size_t>(run.first) - 1 - run.before <= index)
            low = middle + 1;
        else
            high = middle;
    }
    const std::size_t dropped =
        low == droppedRuns_.size() ? droppedCount_ : droppedRuns_[low].before;
    return static_cast<std::int64_t>(index + 1 + dropped);
}

void Workspace::checkLines(std::size_t first, std::size_t end, ProblemLog &log)
{
    // The tags line by line, each line's from its first: a bad tag's message gives its body line
    // and its number in that line.
    for (std::size_t index = first; index < end; ++index) {
        const StoredLine &line = lines_[index];
        for (std::size_t n = 0; n < line.tagcount; ++n) {
            TimeTag &tag = tags_[line.firstTag + n];
            const TagTime time = timeTag(tagtext(tag));
            tag.tagbad = !time.valid;
            if (time.valid) {
                tag.tagtime = time.seconds;
                continue;
            }
            log.badTag(static_cast<std::uint64_t>(tagline(index)), n + 1, tagtext(tag), tag.offset);
        }
    }
}

// ---- Word times of enhanced LRC -------------------------------------------------------------

std::size_t wordTimeLength(std::u16string_view text)
{
    // "<mm:ss" and then ">", or a dot, one to three digits and ">".
    constexpr std::size_t shortest = 7;
    constexpr std::size_t firstFraction = 7;
    constexpr std::size_t fractionDigits = 3;
    if (text.size() < shortest || text[0] != u'<' || !allDigits(text, 1, 2) || text[3] != u':' ||
        !allDigits(text, 4, 2))
        return 0;
    if (text[6] == u'>')
        return shortest;
    if (text[6] != u'.')
        return 0;
    std::size_t end = firstFraction;
    while (end < text.size() && end < firstFraction + fractionDigits && isDigit(text[end]))
        ++end;
    if (end == firstFraction || end == text.size() || text[end] != u'>')
        return 0;
    return end + 1;
}

void Workspace::stripWordTimes()
{
    for (StoredLine &line : lines_) {
        if (line.tagcount == 0)
            continue;
        const std::u16string_view text = linetext(line);
        std::u16string stripped;
        std::size_t kept = 0; // the text before this position is in `stripped` already
        for (std::size_t open = text.find(u'<'); open != std::u16string_view::npos;
             open = text.find(u'<', open + 1)) {
            const std::size_t length = wordTimeLength(text.substr(open));
            if (length == 0)
                continue;
            stripped.append(text.substr(kept, open - kept));
            kept = open + length;
            open = kept - 1;
        }
        if (kept == 0)
            continue;
        stripped.append(text.substr(kept));
        line.textOffset = text_.size();
        line.textLength = stripped.size();
        text_.append(stripped);
    }
}

// ---- collecttimes: a timeline entry for every valid tag -------------------------------------

void Workspace::collecttimes()
{
    // The entries are gathered in the order of the file: by body line, and by tag within a line.
    if (parallelism_.splits(tags_.size())) {
        collectInParallel();
        return;
    }
    entries_.reserve(
        entries_.size() +
        static_cast<std::size_t>(std::count_if(tags_.begin(), tags_.end(),
                                               [](const TimeTag &tag) { return !tag.tagbad; })));
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        for (const TimeTag &tag : tags(lines_[index])) {
            if (!tag.tagbad)
                entries_.push_back({tag.tagtime, index});
        }
    }
}

// ---- sortbytime: the timeline ordered by time -----------------------------------------------

void Workspace::sortbytime()
{
    // Entries of equal time keep the order in which they were gathered, by body line first and
    // by tag within a line, as a sort that only ever exchanges neighbours out of order would leave
    // them: the order of a stable sort byTime.
    // Below a few thousand entries the radix sort's fixed cost (its count table) outweighs what it
    // saves, and a merge sort, stable too, gives the same order.
    constexpr std::size_t radixFrom = 4096;
    if (entries_.size() < radixFrom) {
        std::stable_sort(entries_.begin(), entries_.end(), byTime);
        return;
    }
    sortByMilliseconds(parallelism_.splits(entries_.size()) ? parallelism_.threads : 1);
}

// ---- The result text ------------------------------------------------------------------------

std::size_t Workspace::txtallSize() const
{
    return txthead_.size() + entryLinesSize(0, entries_.size());
}

char16_t *Workspace::writeTxtall(char16_t *out) const
{
    out = std::copy(txthead_.begin(), txthead_.end(), out);
    return writeEntryLines(0, entries_.size(), out);
}

std::u16string Workspace::txtall() const
{
    std::u16string all(txtallSize(), u'\0');
    (void)writeTxtall(all.data());
    return all;
}

std::u16string Workspace::txtbody() const
{
    std::u16string body(entryLinesSize(0, entries_.size()), u'\0');
    (void)writeEntryLines(0, entries_.size(), body.data());
    return body;
}

std::size_t Workspace::entryLinesSize(std::size_t first, std::size_t end) const
{
    return resultLinesSize(std::span(entries_).subspan(first, end - first),
                           [this](const TimelineEntry &entry) { return entrytext(entry); });
}

char16_t *Workspace::writeEntryLines(std::size_t first, std::size_t end, char16_t *out) const
{
    return writeResultLines(
        std::span(entries_).subspan(first, end - first),
        [this](const TimelineEntry &entry) { return entrytext(entry); }, out);
}

// ---- The problem messages -------------------------------------------------------------------

std::u16string decimal(std::uint64_t number)
{
    std::u16string digits;
    do {
        digits.push_back(static_cast<char16_t>(u'0' + number % 10));
        number /= 10;
    } while (number != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

void ProblemLog::badTag(std::uint64_t bodyline, std::uint64_t number, std::u16string_view tag,
                        std::size_t offset)
{
    assert(number > 0 && tag.size() <= longestTag);
    Problem problem {bodyline, number, offset, {}, static_cast<std::uint8_t>(tag.size())};
    std::copy(tag.begin(), tag.end(), problem.tag.begin());
    wrongmsg.push_back(problem);
}

std::u16string ProblemLog::message(std::size_t k) const
{
    const Problem &problem = wrongmsg.at(k - 1);
    if (problem.number == 0) {
        return u"歌词正文第" + decimal(problem.bodyline) +
            u"行时间标记前有不合法字符，lrc格式错误，该行不予显示";
    }
    std::u16string message =
        u"正文第" + decimal(problem.bodyline) + u"行第" + decimal(problem.number) + u"个时间标记";
    message.append(problem.tag.data(), problem.tagLength).append(u"格式有误，在该时间点不予显示！");
    return message;
}

std::vector<std::u16string> ProblemLog::messages() const
{
    std::vector<std::u16string> all;
    all.reserve(wrongmsg.size());
    for (std::size_t k = 1; k <= wrongmsg.size(); ++k)
        all.push_back(message(k));
    return all;
}

} // namespace quillamy::conversion
