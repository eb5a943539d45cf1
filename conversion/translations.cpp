// The shaping of bilingual lyrics and the credit lines: which line of a time is an original and
// which translates it, and the timeline that each mode makes of them.

#include "conversion/translations.h"

#include "conversion/workspace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

namespace quillamy::conversion {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

std::u16string_view withoutLeadingBlanks(std::u16string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return text.substr(start);
}

bool inRange(char16_t c, char16_t low, char16_t high)
{
    return c >= low && c <= high;
}

char16_t asciiLower(char16_t c)
{
    return inRange(c, u'A', u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t k = 0; k < lowerPrefix.size(); ++k) {
        if (asciiLower(text[k]) != lowerPrefix[k])
            return false;
    }
    return true;
}

} // namespace

Script scriptOf(std::u16string_view text)
{
    bool han = false;
    bool kana = false;
    bool hangul = false;
    bool latin = false;
    bool other = false;
    for (const char16_t c : text) {
        if (inRange(c, u'\u3040', u'\u309F') || inRange(c, u'\u30A0', u'\u30FA') ||
            inRange(c, u'\u30FC', u'\u30FF') || inRange(c, u'\u31F0', u'\u31FF') ||
            inRange(c, u'\uFF66', u'\uFF9D'))
            kana = true;
        else if (inRange(c, u'\uAC00', u'\uD7A3') || inRange(c, u'\u1100', u'\u11FF') ||
                 inRange(c, u'\u3130', u'\u318F'))
            hangul = true;
        // Beyond the Basic Multilingual Plane only the ideographs of planes 2 and 3 are looked at,
        // by the first half of their surrogate pairs.
        else if (inRange(c, u'\u4E00', u'\u9FFF') || inRange(c, u'\u3400', u'\u4DBF') ||
                 inRange(c, u'\uF900', u'\uFAFF') || c == u'\u3005' ||
                 inRange(c, char16_t {0xD840}, char16_t {0xD88F}))
            han = true;
        else if (inRange(c, u'A', u'Z') || inRange(c, u'a', u'z') ||
                 (inRange(c, u'\u00C0', u'\u024F') && c != u'\u00D7' && c != u'\u00F7') ||
                 inRange(c, u'\uFF21', u'\uFF3A') || inRange(c, u'\uFF41', u'\uFF5A'))
            latin = true;
        else if (inRange(c, u'\u0370', u'\u1FFF'))
            other = true;
    }
    if (kana)
        return Script::kana;
    if (hangul)
        return Script::hangul;
    if (han)
        return Script::han;
    if (other)
        return Script::other;
    return latin ? Script::latin : Script::none;
}

std::size_t translationMarkLength(std::u16string_view text)
{
    constexpr std::u16string_view opening = u"[tr:";
    if (!text.starts_with(opening))
        return 0;
    for (std::size_t k = opening.size(); k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c == u']')
            return k > opening.size() ? k + 1 : 0;
        if (!(inRange(c, u'a', u'z') || inRange(c, u'A', u'Z') || inRange(c, u'0', u'9') ||
              c == u'-' || c == u'_'))
            return 0;
    }
    return 0;
}

bool isWordTimingText(std::u16string_view text)
{
    return text.starts_with(u"[tt]");
}

bool isCreditText(std::u16string_view text)
{
    static constexpr std::array<std::u16string_view, 10> words {
        u"作词",   u"作詞",   u"作曲", u"编曲",      u"編曲",
        u"制作人", u"製作人", u"演唱", u"lyrics by", u"composed by"};
    const std::u16string_view rest = withoutLeadingBlanks(text);
    for (const std::u16string_view word : words) {
        if (!startsWithIgnoringCase(rest, word))
            continue;
        const std::u16string_view after = withoutLeadingBlanks(rest.substr(word.size()));
        return !after.empty() && (after.front() == u':' || after.front() == u'\uFF1A');
    }
    return false;
}

// ---- The parts of the lines -----------------------------------------------------------------

void Workspace::markTranslations()
{
    const std::u16string_view whole = source();
    roles_.assign(lines_.size(), LineRole::original);
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        StoredLine &line = lines_[index];
        // A mark of 7 to 11 characters was cut off as a tag when enough of the line followed it:
        // it is the line's last tag, behind its time.
        bool marked = false;
        if (line.tagcount > 1) {
            const TimeTag &last = tags_[line.firstTag + line.tagcount - 1];
            if (translationMarkLength(tagtext(last)) == last.length) {
                --line.tagcount;
                marked = true;
            }
        }
        if (line.tagcount > 0) {
            // Longer marks, and those with too little text behind them to be cut off, stand in
            // the lyric text.
            for (std::size_t mark = translationMarkLength(linetext(line)); mark > 0;
                 mark = translationMarkLength(linetext(line))) {
                line.textOffset += mark;
                line.textLength -= mark;
                marked = true;
            }
            if (isWordTimingText(linetext(line)))
                roles_[index] = LineRole::wordTiming;
            else if (marked)
                roles_[index] = LineRole::translation;
            continue;
        }
        const std::u16string_view text = linetext(line);
        // An untimed line translates the timed original right before it in the file, with
        // nothing but a line end between them. A line that opens with a bracket is a tag that
        // did not parse, and a line without letters ("♪♪♪", "---") a note or a ruler, not a
        // translation.
        if (index == 0 || roles_[index - 1] != LineRole::original ||
            lines_[index - 1].tagcount == 0)
            continue;
        const std::u16string_view shown = withoutLeadingBlanks(text);
        if (shown.empty() || shown.front() == u'[' || shown.front() == u'\uFF3B' ||
            shown.front() == u'\u3010' || scriptOf(shown) == Script::none)
            continue;
        const StoredLine &before = lines_[index - 1];
        const std::size_t beforeEnd = before.textOffset + before.textLength;
        if (line.textOffset <= beforeEnd)
            continue;
        const std::u16string_view between = whole.substr(beforeEnd, line.textOffset - beforeEnd);
        if (between == u"\n" || between == u"\r" || between == u"\r\n")
            roles_[index] = LineRole::untimedTranslation;
    }
}

void Workspace::timeUntimedTranslations()
{
    // The translation takes its original's checked tags, so that it is gathered at each of its
    // times right behind it, and no tag is checked twice.
    for (std::size_t index = 1; index < roles_.size(); ++index) {
        if (roles_[index] != LineRole::untimedTranslation)
            continue;
        lines_[index].firstTag = lines_[index - 1].firstTag;
        lines_[index].tagcount = lines_[index - 1].tagcount;
    }
}

// ---- The timeline of a mode -----------------------------------------------------------------

namespace {

struct Member
{
    TimelineEntry entry;
    bool translation = false;
};

// The lines of one time in the mode's order: each original with the translations that follow it,
// those before the first original going with it.
void appendGroup(std::span<const Member> members, Translations translations,
                 std::vector<TimelineEntry> &out)
{
    const auto firstOriginal = std::find_if(
        members.begin(), members.end(), [](const Member &member) { return !member.translation; });
    if (firstOriginal == members.end()) {
        // Translations whose original stands at another time.
        if (translations == Translations::original)
            return;
        for (const Member &member : members)
            out.push_back(member.entry);
        return;
    }
    const auto emit = [&](const Member &original, std::span<const Member> before,
                          std::span<const Member> after) {
        const bool translated = !before.empty() || !after.empty();
        if (translations != Translations::translation || !translated)
            out.push_back(original.entry);
        if (translations == Translations::original)
            return;
        for (const Member &member : before)
            out.push_back(member.entry);
        for (const Member &member : after)
            out.push_back(member.entry);
    };
    std::span<const Member> before(members.begin(), firstOriginal);
    for (auto original = firstOriginal; original != members.end();) {
        const auto next = std::find_if(original + 1, members.end(),
                                       [](const Member &member) { return !member.translation; });
        emit(*original, before, std::span<const Member>(original + 1, next));
        before = {};
        original = next;
    }
}

} // namespace

void Workspace::shapeTranslations(Translations translations)
{
    if (translations == Translations::keep)
        return;
    std::vector<TimelineEntry> shaped;
    shaped.reserve(entries_.size());
    std::vector<Member> members;
    std::vector<Script> originalScripts;
    for (std::size_t first = 0; first < entries_.size();) {
        std::size_t end = first + 1;
        // The lines of one time: of one millisecond, as "[00:15.01]" and "[00:15.010]" are.
        const auto millisecond = [](double time) { return std::llround(time * 1000); };
        while (end < entries_.size() &&
               millisecond(entries_[end].entrytime) == millisecond(entries_[first].entrytime))
            ++end;
        members.clear();
        bool marked = false;
        for (std::size_t k = first; k < end; ++k) {
            const TimelineEntry &entry = entries_[k];
            const LineRole role = roles_[entry.line];
            if (role == LineRole::wordTiming)
                continue;
            marked = marked || role == LineRole::translation;
            members.push_back({entry, role != LineRole::original});
        }
        // Without a mark, the first line of a time is an original; a later one written in a
        // script of no original before it is their translation, and one in the script of an
        // original is another singer's line, an original of its own. A line without letters
        // is never taken for a translation, and nothing is after an original without letters.
        if (!marked) {
            originalScripts.clear();
            for (Member &member : members) {
                if (member.translation)
                    continue;
                const Script script = scriptOf(entrytext(member.entry));
                if (!originalScripts.empty() && originalScripts.front() != Script::none &&
                    script != Script::none &&
                    std::find(originalScripts.begin(), originalScripts.end(), script) ==
                        originalScripts.end())
                    member.translation = true;
                else
                    originalScripts.push_back(script);
            }
        }
        appendGroup(members, translations, shaped);
        first = end;
    }
    entries_ = std::move(shaped);
}

// ---- Credits --------------------------------------------------------------------------------

std::vector<std::size_t> Workspace::leadingCredits() const
{
    std::vector<std::size_t> credits;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const std::u16string_view text = entrytext(entries_[k]);
        if (isCreditText(text)) {
            credits.push_back(k);
            continue;
        }
        if (k == 0 || withoutLeadingBlanks(text).empty())
            continue;
        break;
    }
    return credits;
}

void Workspace::dropCredits()
{
    const std::vector<std::size_t> credits = leadingCredits();
    if (credits.empty())
        return;
    std::size_t next = 0; // of `credits`
    std::size_t kept = 0;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (next < credits.size() && credits[next] == k) {
            ++next;
            continue;
        }
        entries_[kept++] = entries_[k];
    }
    entries_.resize(kept);
}

} // namespace quillamy::conversion
