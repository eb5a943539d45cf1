#include "road/cleanlrc.h"

#include "conversion/rules.h"

#include <cmath>
#include <cstdint>

namespace quillamy::road {

namespace {

// "[mm:ss.xx]" for a time that no tag of its line gives, such as that of an untimed
// translation, with thousandths where hundredths would lose some.
std::u16string tagFor(double seconds)
{
    const auto milliseconds = static_cast<std::int64_t>(std::llround(seconds * 1000));
    const auto digits = [](std::int64_t value, int width) {
        std::u16string text = conversion::decimal(static_cast<std::uint64_t>(value));
        while (text.size() < static_cast<std::size_t>(width))
            text.insert(text.begin(), u'0');
        return text;
    };
    std::u16string tag =
        u"[" + digits(milliseconds / 60000, 2) + u":" + digits(milliseconds / 1000 % 60, 2) + u".";
    const std::int64_t rest = milliseconds % 1000;
    tag += rest % 10 == 0 ? digits(rest / 10, 2) : digits(rest, 3);
    return tag + u"]";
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

std::u16string cleanLrcText(const conversion::Workspace &workspace)
{
    std::u16string text;
    // The header tags stand in the original text, before what the shaping wrote behind it.
    conversion::forLines(workspace.text(), [&](std::u16string_view line) {
        if (isHeaderTag(line))
            text.append(line).append(u"\r\n");
    });
    for (const conversion::TimelineEntry &entry : workspace.entries()) {
        const conversion::StoredLine &line = workspace.storedLines()[entry.line];
        std::u16string tag;
        for (const conversion::TimeTag &candidate : workspace.tags(line)) {
            if (!candidate.tagbad && candidate.tagtime == entry.entrytime) {
                tag = workspace.tagtext(candidate);
                break;
            }
        }
        if (tag.empty())
            tag = tagFor(entry.entrytime);
        text.append(tag).append(workspace.entrytext(entry)).append(u"\r\n");
    }
    return text;
}

} // namespace quillamy::road
