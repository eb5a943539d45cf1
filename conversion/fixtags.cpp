#include "conversion/fixtags.h"

#include "conversion/rules.h"

#include <algorithm>

namespace quillamy::conversion {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

bool opensTag(char16_t c)
{
    return c == u'[' || c == u'［';
}

bool closesTag(char16_t c)
{
    return c == u']' || c == u'］';
}

// The rules of the splitter (Workspace::splitAt) that decide which "[…]" it cuts off a line: a
// "]" 6 to 10 characters after the "[", only blanks before the "[", and after each tag at least
// 12 characters left.
constexpr std::size_t nearestClose = 6;
constexpr std::size_t farthestClose = 10;
constexpr std::size_t shortestSplit = 12;

// Where the splitter's tag that opens at `open` of `line` closes, or npos when it cuts none there.
std::size_t splitterClose(std::u16string_view line, std::size_t open)
{
    for (std::size_t distance = nearestClose; distance <= farthestClose; ++distance) {
        if (open + distance < line.size() && line[open + distance] == u']')
            return open + distance;
    }
    return std::u16string_view::npos;
}

// How many tags the splitter cuts off the front of `line`.
std::size_t tagsCut(std::u16string_view line)
{
    std::size_t count = 0;
    std::u16string_view rest = line;
    for (;;) {
        const std::size_t open =
            rest.empty() ? std::u16string_view::npos : rest.substr(0, rest.size() - 1).find(u'[');
        if (open == std::u16string_view::npos ||
            rest.substr(0, open).find_first_not_of(u' ') != std::u16string_view::npos)
            return count;
        const std::size_t close = splitterClose(rest, open);
        if (close == std::u16string_view::npos)
            return count;
        ++count;
        rest.remove_prefix(close + 1);
        if (rest.size() < shortestSplit)
            return count;
    }
}

// A bracketed group at the front of a line, in the order of the line: a tag that the repair
// would write anew, or one that the splitter cuts as it stands.
struct Group
{
    std::size_t open = 0; // in the line
    std::size_t length = 0;
    std::optional<std::u16string> repaired;
};

// The groups at the front of `line` that may be tags: each behind spaces only, each either
// repaired or cut by the splitter as it stands, up to the first that is neither.
std::vector<Group> frontGroups(std::u16string_view line)
{
    // Longer than any tag with a few blanks inside.
    constexpr std::size_t longestGroup = 24;
    std::vector<Group> groups;
    std::size_t position = 0;
    for (;;) {
        while (position < line.size() && line[position] == u' ')
            ++position;
        if (position >= line.size() || !opensTag(line[position]))
            return groups;
        const std::size_t open = position;
        std::size_t close = open + 1;
        while (close < line.size() && close - open < longestGroup && !closesTag(line[close]))
            ++close;
        if (close < line.size() && closesTag(line[close])) {
            if (std::optional<std::u16string> repaired =
                    repairedTag(line.substr(open, close - open + 1))) {
                groups.push_back({open, close - open + 1, std::move(repaired)});
                position = close + 1;
                continue;
            }
        }
        if (line[open] != u'[')
            return groups;
        const std::size_t cut = splitterClose(line, open);
        if (cut == std::u16string_view::npos)
            return groups;
        groups.push_back({open, cut - open + 1, std::nullopt});
        position = cut + 1;
    }
}

// `line` with the repairs of its first `applied` groups made.
std::u16string withRepairs(std::u16string_view line, const std::vector<Group> &groups,
                           std::size_t applied)
{
    std::u16string text;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < applied; ++k) {
        if (!groups[k].repaired)
            continue;
        text.append(line.substr(kept, groups[k].open - kept)).append(*groups[k].repaired);
        kept = groups[k].open + groups[k].length;
    }
    return text.append(line.substr(kept));
}

// Whether `written` is a valid tag as it stands, "[mm:ss]" or "[mm:ss." with up to three digits
// and "]": most tags are, and need no closer look.
bool isValidTag(std::u16string_view written)
{
    const std::size_t size = written.size();
    if (size < 7 || size > 11 || written[0] != u'[' || written[size - 1] != u']' ||
        !isDigit(written[1]) || !isDigit(written[2]) || written[3] != u':' ||
        !isDigit(written[4]) || !isDigit(written[5]))
        return false;
    if (size == 7)
        return true;
    return written[6] == u'.' &&
        std::all_of(written.begin() + 7, written.end() - 1, [](char16_t c) { return isDigit(c); });
}

} // namespace

std::optional<std::u16string> repairedTag(std::u16string_view written)
{
    if (written.size() < 2 || !opensTag(written.front()) || !closesTag(written.back()) ||
        isValidTag(written))
        return std::nullopt;
    std::u16string inside;
    for (const char16_t c : written.substr(1, written.size() - 2)) {
        if (!isBlank(c))
            inside.push_back(c == u'：' ? u':' : c);
    }
    // Minutes of one or two digits, a colon, seconds of two digits.
    std::size_t k = 0;
    while (k < inside.size() && isDigit(inside[k]))
        ++k;
    const std::size_t minutes = k;
    if (minutes < 1 || minutes > 2 || k + 3 > inside.size() || inside[k] != u':' ||
        !isDigit(inside[k + 1]) || !isDigit(inside[k + 2]))
        return std::nullopt;
    std::u16string tag = u"[";
    if (minutes == 1)
        tag.push_back(u'0');
    tag.append(inside.substr(0, k + 3));
    k += 3;
    // Then nothing, or a dot, colon or comma and up to three digits ("[mm:ss.]" too).
    if (k < inside.size()) {
        const char16_t separator = inside[k];
        const std::u16string_view fraction = std::u16string_view(inside).substr(k + 1);
        if ((separator != u'.' && separator != u':' && separator != u',') || fraction.size() > 3 ||
            !std::all_of(fraction.begin(), fraction.end(), isDigit) ||
            (fraction.empty() && separator != u'.'))
            return std::nullopt;
        tag.push_back(u'.');
        tag.append(fraction);
    }
    tag.push_back(u']');
    if (tag == written)
        return std::nullopt;
    return tag;
}

RepairedTags repairTags(std::u16string_view text)
{
    RepairedTags repaired;
    std::size_t kept = 0; // the text before this offset is in repaired.text already
    forLines(text, [&](std::u16string_view line) {
        if (classifyLine(line) != LineKind::body)
            return;
        const std::vector<Group> groups = frontGroups(line);
        if (std::none_of(groups.begin(), groups.end(),
                         [](const Group &group) { return group.repaired.has_value(); }))
            return;
        // Only the groups that the splitter cuts off the repaired line are tags; a repair that
        // would leave lyric text behind a tag too short to split again is not made.
        std::size_t applied = groups.size();
        for (;;) {
            const std::size_t cut = tagsCut(withRepairs(line, groups, applied));
            if (cut >= applied)
                break;
            applied = cut;
        }
        const auto start = static_cast<std::size_t>(line.data() - text.data());
        for (std::size_t k = 0; k < applied; ++k) {
            const Group &group = groups[k];
            if (!group.repaired)
                continue;
            repaired.text.append(text.substr(kept, start + group.open - kept));
            repaired.repairs.push_back(
                {start + group.open, group.length, repaired.text.size(), group.repaired->size()});
            repaired.text.append(*group.repaired);
            kept = start + group.open + group.length;
        }
    });
    if (repaired.repairs.empty())
        repaired.text.clear();
    else
        repaired.text.append(text.substr(kept));
    return repaired;
}

std::size_t originalOffset(std::span<const TagRepair> repairs, std::size_t fixedOffset)
{
    const auto after = std::upper_bound(
        repairs.begin(), repairs.end(), fixedOffset,
        [](std::size_t offset, const TagRepair &repair) { return offset < repair.fixedOffset; });
    if (after == repairs.begin())
        return fixedOffset;
    const TagRepair &repair = *std::prev(after);
    if (fixedOffset < repair.fixedOffset + repair.fixedLength)
        return repair.offset;
    return fixedOffset - (repair.fixedOffset + repair.fixedLength) + repair.offset + repair.length;
}

} // namespace quillamy::conversion
