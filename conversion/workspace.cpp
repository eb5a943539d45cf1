#include "workspace.h"

#include <algorithm>
#include <array>

namespace quillamy::conversion {

namespace {

constexpr std::u16string_view lineend = u"\r\n";

// A tag is a "[" and a "]" standing 6 to 10 characters after it.
constexpr std::size_t nearestclose = 6;
constexpr std::size_t farthestclose = 10;
// Splitting goes on only while this much of a line remains; a shorter rest is lyric text.
constexpr std::size_t shortestsplit = 12;

bool isdigit(char16_t c) { return c >= u'0' && c <= u'9'; }
int digitvalue(char16_t c) { return c - u'0'; }

// The number that the digits at positions [first, first + count) of a tag spell.
int number(std::u16string_view tag, std::size_t first, std::size_t count)
{
    int value = 0;
    for (std::size_t k = first; k < first + count; ++k)
        value = value * 10 + digitvalue(tag[k]);
    return value;
}

bool alldigits(std::u16string_view tag, std::size_t first, std::size_t count)
{
    return std::all_of(tag.begin() + static_cast<std::ptrdiff_t>(first),
                       tag.begin() + static_cast<std::ptrdiff_t>(first + count), isdigit);
}

struct Tagtime
{
    bool valid = false;
    double seconds = 0;
};

// Accepts "[mm:ss]", "[mm:ss.]", "[mm:ss.f]", "[mm:ss.ff]" and "[mm:ss.fff]" with ASCII digits.
// Minutes and seconds are not range-checked: "[00:75]" is 75 seconds.
Tagtime timetag(std::u16string_view tag)
{
    if (tag.size() < 7 || tag.size() > 11)
        return {};
    if (!alldigits(tag, 1, 2) || tag[3] != u':' || !alldigits(tag, 4, 2))
        return {};
    double fraction = 0;
    if (tag.size() > 7) {
        if (tag[6] != u'.')
            return {};
        const std::size_t fractiondigits = tag.size() - 8;
        if (!alldigits(tag, 7, fractiondigits))
            return {};
        static constexpr std::array<double, 4> scale = {0, 0.1, 0.01, 0.001};
        if (fractiondigits > 0)
            fraction = number(tag, 7, fractiondigits) * scale[fractiondigits];
    }
    const double mins = number(tag, 1, 2) * 60.0;
    const double secs = number(tag, 4, 2);
    return {true, (mins + secs) + fraction};
}

} // namespace

Linekind classifyline(std::u16string_view line)
{
    const std::u16string_view prefix = line.substr(0, 3);
    if (prefix == u"[ar")
        return Linekind::artist;
    if (prefix == u"[ti")
        return Linekind::title;
    if (prefix == u"[al")
        return Linekind::album;
    if (prefix == u"[by" || prefix == u"[of")
        return Linekind::dropped;
    return Linekind::body;
}

std::u16string_view headervalue(std::u16string_view line)
{
    if (line.size() <= 5)
        return {};
    return line.substr(4, line.size() - 5);
}

std::vector<std::u16string_view> splitlines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    forlines(text, [&](std::u16string_view line) { lines.push_back(line); });
    return lines;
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

void Workspace::convert(std::u16string_view text)
{
    resetall();
    forlines(text, [this](std::u16string_view line) { readline(line); });
    checktags();
    collecttimes();
    sortbytime();
    buildresult();
}

void Workspace::readline(std::u16string_view line)
{
    std::u16string_view label;
    switch (classifyline(line)) {
    case Linekind::artist:
        label = artistlabel;
        break;
    case Linekind::title:
        label = titlelabel;
        break;
    case Linekind::album:
        label = albumlabel;
        break;
    case Linekind::dropped:
        return;
    case Linekind::body:
        ++bodyline_;
        splittags(line);
        return;
    }
    txthead_.append(label).append(headervalue(line)).append(lineend);
}

void Workspace::splittags(std::u16string_view line)
{
    Storedline stored;
    std::u16string_view rest = line;
    for (;;) {
        // A "[" in the last position cannot open a tag and is not looked for. A line without a
        // "[" stays stored with the tags it has, none at all on the first pass.
        const std::size_t open
            = rest.empty() ? std::u16string_view::npos : rest.substr(0, rest.size() - 1).find(u'[');
        if (open == std::u16string_view::npos) {
            stored.linetext = rest;
            lines_.push_back(std::move(stored));
            return;
        }
        if (rest.substr(0, open).find_first_not_of(u' ') != std::u16string_view::npos) {
            log_.append(u"歌词正文第" + decimal(static_cast<std::uint64_t>(bodyline_))
                        + u"行时间标记前有不合法字符，lrc格式错误，该行不予显示");
            break;
        }
        std::size_t close = std::u16string_view::npos;
        for (std::size_t distance = nearestclose; distance <= farthestclose; ++distance) {
            if (open + distance < rest.size() && rest[open + distance] == u']') {
                close = open + distance;
                break;
            }
        }
        if (close == std::u16string_view::npos)
            break;
        stored.tags.push_back({std::u16string(rest.substr(open, close - open + 1)), bodyline_});
        rest.remove_prefix(close + 1);
        if (rest.size() < shortestsplit)
            break;
    }
    // A line from which no tag could be taken is dropped.
    if (stored.tags.empty())
        return;
    stored.linetext = rest;
    lines_.push_back(std::move(stored));
}

void Workspace::checktags()
{
    for (Storedline &line : lines_) {
        for (std::size_t n = 0; n < line.tags.size(); ++n) {
            Timetag &tag = line.tags[n];
            const Tagtime time = timetag(tag.tagtext);
            tag.tagbad = !time.valid;
            if (time.valid) {
                tag.tagtime = time.seconds;
                continue;
            }
            log_.append(u"正文第" + decimal(static_cast<std::uint64_t>(tag.tagline)) + u"行第"
                        + decimal(n + 1) + u"个时间标记" + tag.tagtext
                        + u"格式有误，在该时间点不予显示！");
        }
    }
}

void Workspace::collecttimes()
{
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        for (const Timetag &tag : lines_[index].tags) {
            if (!tag.tagbad)
                entries_.push_back({tag.tagtime, index});
        }
    }
}

void Workspace::sortbytime()
{
    // A stable sort by time: entries of equal time keep the order in which they were gathered,
    // by body line first and by tag within a line.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Timelineentry &a, const Timelineentry &b) {
                         return a.entrytime < b.entrytime;
                     });
}

void Workspace::buildresult()
{
    txtbody_.clear();
    std::size_t size = 0;
    for (const Timelineentry &entry : entries_)
        size += entrytext(entry).size() + lineend.size();
    txtbody_.reserve(size);
    for (const Timelineentry &entry : entries_)
        txtbody_.append(entrytext(entry)).append(lineend);
    txtall_.clear();
    txtall_.reserve(txthead_.size() + txtbody_.size());
    txtall_.append(txthead_).append(txtbody_);
}

void Workspace::resetall()
{
    txtall_.clear();
    txthead_.clear();
    txtbody_.clear();
    bodyline_ = 0;
    lines_.clear();
    entries_.clear();
    log_.clear();
}

} // namespace quillamy::conversion
