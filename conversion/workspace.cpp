#include "conversion/workspace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <functional>
#include <utility>

namespace quillamy::conversion {

namespace {

constexpr std::u16string_view lineEnd = u"\r\n";

// A tag is a "[" and a "]" standing 6 to 10 characters after it.
constexpr std::size_t nearestClose = 6;
constexpr std::size_t farthestClose = 10;
// Splitting goes on only while this much of a line remains; a shorter rest is lyric text.
constexpr std::size_t shortestSplit = 12;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool allDigits(std::u16string_view tag, std::size_t first, std::size_t count)
{
    for (std::size_t k = first; k < first + count; ++k) {
        if (!isDigit(tag[k]))
            return false;
    }
    return true;
}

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

bool byTime(const TimelineEntry &a, const TimelineEntry &b)
{
    return a.entrytime < b.entrytime;
}

// A least-significant-digit radix sort of `entries` on the lowest `bits` bits of `key`, with
// `scratch` as large as `entries` to move them through. Each pass is split over the threads:
// every thread counts the digits of its own run of entries, and places them after those of the
// same digit in the runs before its own, so that every pass stays stable. The count table of a
// thread fits the processor's nearest cache.
template<typename Key>
void radixSort(std::span<TimelineEntry> entries, std::span<TimelineEntry> scratch,
               std::size_t threads, unsigned bits, Key key)
{
    constexpr unsigned digitBits = 12;
    constexpr std::size_t buckets = std::size_t {1} << digitBits;
    const std::size_t size = entries.size();
    TimelineEntry *from = entries.data();
    TimelineEntry *to = scratch.data();
    std::vector<std::size_t> count(threads * buckets);
    for (unsigned shift = 0; shift < bits; shift += digitBits) {
        const auto digit = [&](const TimelineEntry &entry) {
            return static_cast<std::size_t>((key(entry) >> shift) & (buckets - 1));
        };
        inParallel(threads, threads, [&](std::size_t run) {
            std::size_t *const counts = count.data() + run * buckets;
            std::fill(counts, counts + buckets, 0);
            for (std::size_t k = partStart(size, threads, run);
                 k < partStart(size, threads, run + 1); ++k)
                ++counts[digit(from[k])];
        });
        bool shared = false;
        std::size_t position = 0;
        for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
            const std::size_t first = position;
            for (std::size_t run = 0; run < threads; ++run)
                position += std::exchange(count[run * buckets + bucket], position);
            shared = shared || position - first == size;
        }
        // A digit that all keys share leaves the order as it is.
        if (shared)
            continue;
        inParallel(threads, threads, [&](std::size_t run) {
            std::size_t *const next = count.data() + run * buckets;
            for (std::size_t k = partStart(size, threads, run);
                 k < partStart(size, threads, run + 1); ++k)
                to[next[digit(from[k])]++] = from[k];
        });
        std::swap(from, to);
    }
    if (from != entries.data())
        std::copy(from, from + size, entries.data());
}

} // namespace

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

std::vector<std::u16string_view> splitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    forLines(text, [&](std::u16string_view line) { lines.push_back(line); });
    return lines;
}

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

void Workspace::convert(std::u16string text, WordTimes wordTimes)
{
    resetall();
    text_ = std::move(text);
    const std::u16string_view whole = text_;
    if (parallelism_.splits(whole.size())) {
        readInParts(whole);
    } else {
        reserveFor(whole);
        forLines(whole, [&](std::u16string_view line) {
            readAt(static_cast<std::size_t>(line.data() - whole.data()), line.size());
        });
    }
    checktags();
    if (wordTimes == WordTimes::strip)
        stripWordTimes();
    collecttimes();
    sortbytime();
    buildResult();
}

std::u16string_view Workspace::source() const
{
    return source_.data() != nullptr ? source_ : std::u16string_view(text_);
}

void Workspace::readInParts(std::u16string_view whole)
{
    // The text is cut into parts after line ends, never between a CR and its LF, so that the
    // lines of the parts are the lines of the whole. Each part is read by a workspace of its own
    // that looks into this one's text, its body lines counted from the body lines before it; the
    // parts' tables and messages are then put together in order.
    std::vector<std::size_t> cuts {0};
    const std::size_t threads = parallelism_.threads;
    for (std::size_t part = 1; part < threads; ++part) {
        std::size_t end = whole.find_first_of(
            u"\r\n", std::max(cuts.back(), partStart(whole.size(), threads, part)));
        if (end == std::u16string_view::npos)
            break;
        end += whole[end] == u'\r' && end + 1 < whole.size() && whole[end + 1] == u'\n'
            ? std::size_t {2}
            : std::size_t {1};
        if (end >= whole.size())
            break;
        cuts.push_back(end);
    }
    cuts.push_back(whole.size());
    const std::size_t parts = cuts.size() - 1;
    const auto partText = [&](std::size_t part) {
        return whole.substr(cuts[part], cuts[part + 1] - cuts[part]);
    };
    std::vector<std::int64_t> bodyLinesBefore(parts + 1);
    inParallel(threads, parts, [&](std::size_t part) {
        std::int64_t count = 0;
        forLines(partText(part), [&count](std::u16string_view line) {
            count += classifyLine(line) == LineKind::body;
        });
        bodyLinesBefore[part + 1] = count;
    });
    for (std::size_t part = 0; part < parts; ++part)
        bodyLinesBefore[part + 1] += bodyLinesBefore[part];
    std::vector<Workspace> read(parts);
    inParallel(threads, parts, [&](std::size_t part) {
        Workspace &reader = read[part];
        reader.source_ = whole;
        reader.bodyline_ = bodyLinesBefore[part];
        reader.reserveFor(partText(part));
        forLines(partText(part), [&](std::u16string_view line) {
            reader.readAt(static_cast<std::size_t>(line.data() - whole.data()), line.size());
        });
    });
    std::size_t lineCount = 0;
    std::size_t tagCount = 0;
    for (const Workspace &reader : read) {
        lineCount += reader.lines_.size();
        tagCount += reader.tags_.size();
    }
    lines_.reserve(lineCount);
    tags_.reserve(tagCount);
    for (Workspace &reader : read) {
        const std::size_t firstTag = tags_.size();
        for (StoredLine line : reader.lines_) {
            line.firstTag += firstTag;
            lines_.push_back(line);
        }
        tags_.insert(tags_.end(), reader.tags_.begin(), reader.tags_.end());
        txthead_ += reader.txthead_;
        log_.append(reader.log_);
        // Each part's tables go as soon as they are taken over.
        reader = Workspace();
    }
    bodyline_ = bodyLinesBefore[parts];
}

void Workspace::reserveFor(std::u16string_view text)
{
    // Every tag begins with a "[", and every line, stored or not, ends with a line end or the
    // text: tables of that size never have to grow, and a large text's tables are not copied
    // from block to block as they would be when grown by doubling. The room that is never used is
    // never touched either.
    // Counted without a branch, in blocks of a fixed length that the compiler turns into vector
    // instructions: each CR and each LF ends a line, except the CR of a CR LF.
    constexpr std::size_t block = 64;
    const char16_t *const units = text.data();
    const std::size_t size = text.size();
    std::size_t brackets = 0;
    std::size_t lineEnds = 0;
    std::size_t pairs = 0;
    const auto count = [&](std::size_t from, std::size_t length) {
        for (std::size_t k = from; k < from + length; ++k) {
            const char16_t c = units[k];
            brackets += static_cast<std::size_t>(c == u'[');
            lineEnds += static_cast<std::size_t>(c == u'\r') + static_cast<std::size_t>(c == u'\n');
            pairs += static_cast<std::size_t>(c == u'\r') &
                static_cast<std::size_t>(k + 1 < size && units[k + 1] == u'\n');
        }
    };
    std::size_t k = 0;
    for (; k + block < size; k += block) {
        // Counts as wide as the characters, so that a vector holds as many of each.
        std::uint16_t blockBrackets = 0;
        std::uint16_t blockEnds = 0;
        std::uint16_t blockPairs = 0;
        for (std::size_t j = 0; j < block; ++j) {
            const char16_t c = units[k + j];
            const auto cr = static_cast<std::uint16_t>(c == u'\r');
            blockBrackets = static_cast<std::uint16_t>(blockBrackets + (c == u'['));
            blockEnds = static_cast<std::uint16_t>(blockEnds + cr + (c == u'\n'));
            blockPairs =
                static_cast<std::uint16_t>(blockPairs + (cr & (units[k + j + 1] == u'\n')));
        }
        brackets += blockBrackets;
        lineEnds += blockEnds;
        pairs += blockPairs;
    }
    count(k, size - k);
    lineEnds -= pairs;
    tags_.reserve(brackets);
    lines_.reserve(lineEnds + 1);
}

std::size_t Workspace::adopt(std::u16string_view line)
{
    const std::u16string_view whole = text_;
    const std::less<const char16_t *> before;
    if (!line.empty() && !before(line.data(), whole.data()) &&
        before(line.data(), whole.data() + whole.size()))
        return static_cast<std::size_t>(line.data() - whole.data());
    const std::size_t offset = text_.size();
    text_.append(line);
    return offset;
}

void Workspace::settle() const
{
    // A result text that is still to be written out is written now, before a stage changes what
    // it is made of.
    (void)txtall();
}

void Workspace::readLine(std::u16string_view line)
{
    settle();
    const std::size_t offset = adopt(line);
    readAt(offset, line.size());
}

void Workspace::splittags(std::u16string_view line)
{
    settle();
    const std::size_t offset = adopt(line);
    splitAt(offset, line.size());
}

void Workspace::readAt(std::size_t offset, std::size_t length)
{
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

void Workspace::splitAt(std::size_t offset, std::size_t length)
{
    const std::u16string_view whole = source();
    std::u16string_view rest = whole.substr(offset, length);
    const std::size_t firstTag = tags_.size();
    const auto position = [&](std::u16string_view part) {
        return static_cast<std::size_t>(part.data() - whole.data());
    };
    const auto keep = [&] {
        lines_.push_back({position(rest), rest.size(), firstTag, tags_.size() - firstTag});
    };
    // A line of many tags gets room for all it can hold at once, where doubling the room as it
    // fills would need three times the tags' size for a moment; otherwise the room doubles as
    // ever. Each tag takes at least 7 characters and opens with a "[".
    // The brackets are counted only where the room might not do.
    const std::size_t room = tags_.capacity() - tags_.size();
    if (rest.size() / (nearestClose + 1) > room) {
        const std::size_t most = std::min<std::size_t>(
            static_cast<std::size_t>(std::count(rest.begin(), rest.end(), u'[')),
            rest.size() / (nearestClose + 1));
        if (most > room)
            tags_.reserve(std::max(tags_.size() + most, 2 * tags_.capacity()));
    }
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
        tags_.push_back({.offset = (position(rest) + open) & offsetMask,
                         .length = (close - open + 1) & 0xFF,
                         .tagline = bodyline_});
        rest.remove_prefix(close + 1);
        if (rest.size() < shortestSplit)
            break;
    }
    // A line from which no tag could be taken is dropped.
    if (tags_.size() == firstTag)
        return;
    keep();
}

void Workspace::checktags()
{
    if (!parallelism_.splits(tags_.size())) {
        checkLines(0, lines_.size(), log_);
        return;
    }
    // The stored lines in runs, each logging into a log of its own; the logs are then put
    // together in the order of the runs, which is the order of one thread.
    const std::size_t runs = parallelism_.threads;
    std::vector<ProblemLog> logs(runs);
    inParallel(runs, runs, [&](std::size_t run) {
        checkLines(partStart(lines_.size(), runs, run), partStart(lines_.size(), runs, run + 1),
                   logs[run]);
    });
    for (const ProblemLog &log : logs)
        log_.append(log);
}

void Workspace::checkLines(std::size_t first, std::size_t end, ProblemLog &log)
{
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
            log.badTag(static_cast<std::uint64_t>(tag.tagline), n + 1, tagtext(tag), tag.offset);
        }
    }
}

void Workspace::stripWordTimes()
{
    settle();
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

void Workspace::collecttimes()
{
    settle();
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

void Workspace::collectInParallel()
{
    // The stored lines in runs: each run counts its valid tags, and then writes its entries after
    // those of the runs before it, in the order in which one thread gathers them.
    const std::size_t runs = parallelism_.threads;
    const std::size_t lineCount = lines_.size();
    std::vector<std::size_t> before(runs + 1);
    inParallel(runs, runs, [&](std::size_t run) {
        std::size_t valid = 0;
        for (std::size_t index = partStart(lineCount, runs, run);
             index < partStart(lineCount, runs, run + 1); ++index) {
            for (const TimeTag &tag : tags(lines_[index]))
                valid += !tag.tagbad;
        }
        before[run + 1] = valid;
    });
    for (std::size_t run = 0; run < runs; ++run)
        before[run + 1] += before[run];
    const std::size_t first = entries_.size();
    entries_.resize(first + before[runs]);
    inParallel(runs, runs, [&](std::size_t run) {
        TimelineEntry *out = entries_.data() + first + before[run];
        for (std::size_t index = partStart(lineCount, runs, run);
             index < partStart(lineCount, runs, run + 1); ++index) {
            for (const TimeTag &tag : tags(lines_[index])) {
                if (!tag.tagbad)
                    *out++ = {tag.tagtime, index};
            }
        }
    });
}

void Workspace::sortbytime()
{
    settle();
    // Entries of equal time keep the order in which they were gathered, by body line first and
    // by tag within a line, as a sort that only ever exchanges neighbours out of order would leave
    // them.
    // Below a few thousand entries the radix sort's fixed cost (its count table) outweighs what it
    // saves, and a merge sort, stable too, gives the same order.
    constexpr std::size_t radixFrom = 4096;
    if (entries_.size() < radixFrom) {
        std::stable_sort(entries_.begin(), entries_.end(), byTime);
        return;
    }
    sortByMilliseconds(parallelism_.splits(entries_.size()) ? parallelism_.threads : 1);
}

void Workspace::sortByMilliseconds(std::size_t threads)
{
    // A least-significant-digit radix sort, stable at every pass, on each time rounded to whole
    // milliseconds: a tag's time has two digits of minutes and of seconds, so these keys take
    // two passes where the times' 64 bits would take four or more. Rounding never reverses two
    // times, so the keys' order is the times' order except within a millisecond, where times
    // written differently may still differ in their last bits (3 × 0.1 is not 0.3 in binary);
    // such a run, left in gathering order by the radix sort, is then sorted by time, stably.
    const std::size_t size = entries_.size();
    std::vector<double> latest(threads);
    inParallel(threads, threads, [&](std::size_t run) {
        double time = 0;
        for (std::size_t k = partStart(size, threads, run); k < partStart(size, threads, run + 1);
             ++k)
            time = std::max(time, entries_[k].entrytime);
        latest[run] = time;
    });
    const double last = *std::max_element(latest.begin(), latest.end());
    // Milliseconds are counted in 32 bits, which hold those of 4,000,000 seconds; later times,
    // which no tag can give, are sorted by the bits of the times themselves, whose order is the
    // times' order since none is negative.
    constexpr double latestSeconds = 4e6;
    if (last >= latestSeconds) {
        sortByKey(threads, 64, [](const TimelineEntry &entry) {
            assert(entry.entrytime >= 0);
            return std::bit_cast<std::uint64_t>(entry.entrytime);
        });
        return;
    }
    const auto milliseconds = [](const TimelineEntry &entry) {
        assert(entry.entrytime >= 0);
        return static_cast<std::uint64_t>(entry.entrytime * 1000.0 + 0.5);
    };
    sortByKey(threads, static_cast<unsigned>(std::bit_width(milliseconds({last, 0}))),
              milliseconds);
    // Neighbours out of order stand only within a millisecond; most timelines have none.
    std::vector<char> disordered(threads);
    inParallel(threads, threads, [&](std::size_t run) {
        const std::size_t end = std::min(size - 1, partStart(size, threads, run + 1));
        for (std::size_t k = partStart(size, threads, run); k < end; ++k) {
            if (entries_[k].entrytime > entries_[k + 1].entrytime) {
                disordered[run] = 1;
                return;
            }
        }
    });
    if (std::find(disordered.begin(), disordered.end(), 1) == disordered.end())
        return;
    for (std::size_t k = 0; k + 1 < size; ++k) {
        if (entries_[k].entrytime <= entries_[k + 1].entrytime)
            continue;
        const std::uint64_t key = milliseconds(entries_[k]);
        std::size_t first = k;
        while (first > 0 && milliseconds(entries_[first - 1]) == key)
            --first;
        std::size_t end = k + 2;
        while (end < size && milliseconds(entries_[end]) == key)
            ++end;
        const auto begin = entries_.begin();
        std::stable_sort(begin + static_cast<std::ptrdiff_t>(first),
                         begin + static_cast<std::ptrdiff_t>(end), byTime);
        k = end - 1;
    }
}

template<typename Key> void Workspace::sortByKey(std::size_t threads, unsigned bits, Key key)
{
    // A large timeline is sorted in two halves, which are then merged: the sort needs room for
    // half the timeline beside it rather than all of it, and that room is the most memory the
    // whole conversion asks for at one time.
    constexpr std::size_t halvesFrom = std::size_t {1} << 18;
    const std::span<TimelineEntry> all(entries_);
    if (all.size() < halvesFrom) {
        std::vector<TimelineEntry> scratch(all.size());
        radixSort(all, scratch, threads, bits, key);
        return;
    }
    const std::size_t firstHalf = (all.size() + 1) / 2;
    std::vector<TimelineEntry> scratch(firstHalf);
    radixSort(all.first(firstHalf), scratch, threads, bits, key);
    radixSort(all.subspan(firstHalf), std::span(scratch).first(all.size() - firstHalf), threads,
              bits, key);
    // The first half moves aside and the merge fills the timeline from its start; it never
    // overtakes what it still has to read of the second half. Of equal keys, those of the first
    // half, gathered earlier, go first.
    std::copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(firstHalf), scratch.begin());
    std::size_t out = 0;
    std::size_t left = 0;
    std::size_t right = firstHalf;
    while (left < firstHalf && right < all.size()) {
        if (key(all[right]) < key(scratch[left]))
            all[out++] = all[right++];
        else
            all[out++] = scratch[left++];
    }
    while (left < firstHalf)
        all[out++] = scratch[left++];
}

void Workspace::buildResult()
{
    resultBuilt_ = false;
}

const std::u16string &Workspace::txtall() const
{
    if (!resultBuilt_) {
        writeResult();
        resultBuilt_ = true;
    }
    return txtall_;
}

void Workspace::writeResult() const
{
    txtall_.resize(txthead_.size() + entryLinesSize(0, entries_.size()));
    bodyStart_ = txthead_.size();
    char16_t *out = std::copy(txthead_.begin(), txthead_.end(), txtall_.data());
    (void)writeEntryLines(0, entries_.size(), out);
}

std::size_t Workspace::entryLinesSize(std::size_t first, std::size_t end) const
{
    std::size_t size = 0;
    for (std::size_t k = first; k < end; ++k)
        size += lines_[entries_[k].line].textLength + lineEnd.size();
    return size;
}

char16_t *Workspace::writeEntryLines(std::size_t first, std::size_t end, char16_t *out) const
{
    // Lines are short: copying them character by character beats a library call for each.
    for (std::size_t k = first; k < end; ++k) {
        for (const char16_t c : entrytext(entries_[k]))
            *out++ = c;
        *out++ = u'\r';
        *out++ = u'\n';
    }
    return out;
}

void Workspace::resetall()
{
    text_.clear();
    txtall_.clear();
    resultBuilt_ = true;
    bodyStart_ = 0;
    txthead_.clear();
    bodyline_ = 0;
    lines_.clear();
    tags_.clear();
    entries_.clear();
    log_.clear();
}

} // namespace quillamy::conversion
