#include "road/shaping.h"

#include "conversion/fixtags.h"
#include "conversion/lint.h"

#include <utility>

namespace quillamy::road {

ShapingNotes convert(conversion::Workspace &workspace, std::u16string text, const Shaping &shaping)
{
    ShapingNotes notes;
    // Before the text of a translation file joins it, so that only the lyric file's own tags are
    // repaired and every repair stands in its text.
    if (shaping.fixTags) {
        conversion::RepairedTags repaired = conversion::repairTags(text);
        if (!repaired.repairs.empty()) {
            const conversion::TagRepair &first = repaired.repairs.front();
            notes.repairedTags = repaired.repairs.size();
            notes.firstWritten = text.substr(first.offset, first.length);
            notes.firstRepaired = repaired.text.substr(first.fixedOffset, first.fixedLength);
            notes.firstRepairLine = conversion::lineNumberAt(text, first.offset);
            text = std::move(repaired.text);
        }
    }
    const conversion::Steps steps {.wordTimes = shaping.wordTimes,
                                   .translations = shaping.translations,
                                   .dropCredits = shaping.dropCredits,
                                   .keepTags = shaping.keepTags};
    if (!shaping.translationFile.empty() && shaping.translations != conversion::Translations::keep)
        text = withTranslationFile(std::move(text), shaping.translationFile);
    workspace.convert(std::move(text), steps);
    // After the translations are chosen, whose lines of one time the clamp must not join.
    if (shaping.shift != 0)
        notes.clampedTimes = workspace.shiftTimes(shaping.shift);
    if (shaping.chinese)
        shaping.chinese->shape(workspace);
    return notes;
}

std::u16string withTranslationFile(std::u16string text, std::u16string_view translationFile)
{
    // Longer than any tag, so that the splitter leaves it in the lyric text for the step to find.
    constexpr std::u16string_view mark = u"[tr:translation]";
    conversion::Workspace translations;
    translations.convert(std::u16string(translationFile));
    if (!text.empty() && text.back() != u'\n' && text.back() != u'\r')
        text.append(u"\r\n");
    for (const conversion::StoredLine &line : translations.storedLines()) {
        bool timed = false;
        for (const conversion::TimeTag &tag : translations.tags(line)) {
            if (tag.tagbad)
                continue;
            text.append(translations.tagtext(tag));
            timed = true;
        }
        if (timed)
            text.append(mark).append(translations.linetext(line)).append(u"\r\n");
    }
    return text;
}

} // namespace quillamy::road
