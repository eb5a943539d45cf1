#include "road/cleanlrc.h"

#include "conversion/rules.h"
#include "road/subtitles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillamy::road {

namespace {

std::u16string digits(std::int64_t value, std::size_t width)
{
    std::u16string text = conversion::decimal(static_cast<std::uint64_t>(value));
    while (text.size() < width)
        text.insert(text.begin(), u'0');
    return text;
}

// The fewest decimals that hold the milliseconds of a time.
std::size_t decimalsOf(std::int64_t milliseconds)
{
    const std::int64_t rest = milliseconds % 1000;
    return rest == 0 ? 0 : (rest % 100 == 0 ? 1 : (rest % 10 == 0 ? 2 : 3));
}

// "[mm:ss]", or "[mm:ss." and `decimals` digits and "]"; the dot also without decimals when
// `dot` asks for it, as "[mm:ss.]" has one.
std::u16string tagText(std::int64_t milliseconds, std::size_t decimals, bool dot)
{
    std::u16string tag =
        u"[" + digits(milliseconds / 60000, 2) + u":" + digits(milliseconds / 1000 % 60, 2);
    if (decimals > 0 || dot)
        tag += u".";
    constexpr std::int64_t scales[] = {1000, 100, 10, 1};
    if (decimals > 0)
        tag += digits(milliseconds % 1000 / scales[decimals], decimals);
    return tag + u"]";
}

// "[mm:ss.xx]" for a time that no tag of its line gives, such as that of an untimed
// translation, with thousandths where hundredths would lose some.
std::u16string tagFor(std::int64_t milliseconds)
{
    return tagText(milliseconds, std::max<std::size_t>(2, decimalsOf(milliseconds)), true);
}

// A tag for the time `milliseconds` in the precision of the tag `like`, or finer where that
// cannot hold the time.
std::u16string tagLike(std::u16string_view like, std::int64_t milliseconds)
{
    // A valid tag has 7 to 11 characters: "[mm:ss]", and from 8 on a dot and 0 to 3 decimals.
    const std::size_t decimals = like.size() >= 8 ? like.size() - 8 : 0;
    return tagText(milliseconds, std::max(decimals, decimalsOf(milliseconds)), like.size() >= 8);
}

} // namespace

bool isHeaderTag(std::u16string_view line)
{
    while (!line.empty() && (line.back() == u' ' || line.back() == u'\t'))
        line.remove_suffix(1);
    if (line.size() < 4 || line.front() != u'[' || line.back() != u']')
        return false;
    std::size_t k = 1;
    while (k < line.size() &&
           ((line[k] >= u'a' && line[k] <= u'z') || (line[k] >= u'A' && line[k] <= u'Z')))
        ++k;
    return k > 1 && k < line.size() && line[k] == u':' && line.find(u']') == line.size() - 1;
}

std::u16string shownHeaderLine(const conversion::Workspace &workspace, std::u16string_view line)
{
    switch (conversion::classifyLine(line)) {
    case conversion::LineKind::artist:
    case conversion::LineKind::title:
    case conversion::LineKind::album:
        break;
    default:
        return std::u16string(line);
    }
    const std::u16string_view value = conversion::headerValue(line);
    const std::size_t start = static_cast<std::size_t>(value.data() - line.data());
    std::u16string shown(line.substr(0, start));
    shown.append(workspace.shownHeaderValue(value)).append(line.substr(start + value.size()));
    return shown;
}

std::u16string cleanLrcText(const conversion::Workspace &workspace, bool applyOffset)
{
    std::u16string text;
    constexpr std::u16string_view offsetLabel = u"[offset:";
    // The header tags stand in the original text, before what the shaping wrote behind it.
    conversion::forLines(workspace.text(), [&](std::u16string_view line) {
        if (isHeaderTag(line) && !(applyOffset && line.starts_with(offsetLabel)))
            text.append(shownHeaderLine(workspace, line)).append(u"\r\n");
    });
    const std::int64_t shift = workspace.timeShift();
    const std::int64_t offset = applyOffset ? offsetOf(workspace.text()).value_or(0) : 0;
    for (const conversion::TimelineEntry &entry : workspace.entries()) {
        const conversion::StoredLine &line = workspace.storedLines()[entry.line];
        // The tag that gave the entry: the first valid one of its line at the entry's time, which
        // the shift moved as it moved the entry.
        const conversion::TimeTag *given = nullptr;
        for (const conversion::TimeTag &candidate : workspace.tags(line)) {
            const double time = shift == 0
                ? candidate.tagtime
                : conversion::Workspace::shiftedTime(candidate.tagtime, shift);
            if (!candidate.tagbad && time == entry.entrytime) {
                given = &candidate;
                break;
            }
        }
        std::u16string tag;
        if (given != nullptr && shift == 0 && offset == 0) {
            tag = workspace.tagtext(*given);
        } else {
            const std::int64_t milliseconds =
                std::max<std::int64_t>(0, std::llround(entry.entrytime * 1000) - offset);
            tag = given != nullptr ? tagLike(workspace.tagtext(*given), milliseconds)
                                   : tagFor(milliseconds);
        }
        text.append(tag).append(workspace.entrytext(entry)).append(u"\r\n");
    }
    return text;
}

} // namespace quillamy::road
