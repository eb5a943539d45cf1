// The convert command: the stages in their order over a whole text, which is read on one thread
// or in parts over several.

#include "conversion/workspace.h"

#include <utility>

namespace quillamy::conversion {

void Workspace::convert(std::u16string text, WordTimes wordTimes)
{
    convert(std::move(text), Steps {.wordTimes = wordTimes});
}

void Workspace::convert(std::u16string text, const Steps &steps)
{
    resetall();
    text_ = std::move(text);
    const std::u16string_view whole = text_;
    if (parallelism_.splits(whole.size())) {
        readInParts(whole);
    } else {
        reserveFor(whole);
        forLines(whole, [&](std::u16string_view line) {
            // Each line is a view into `whole`, so the pointer difference is its offset: in
            // "ab\ncd" the second line starts at 3.
            readAt(static_cast<std::size_t>(line.data() - whole.data()), line.size());
        });
    }
    if (steps.translations != Translations::keep)
        markTranslations();
    checktags();
    if (steps.translations != Translations::keep)
        timeUntimedTranslations();
    // This may append to text_ and move its buffer, so `whole` must not be used from here on.
    if (steps.wordTimes == WordTimes::strip)
        stripWordTimes();
    collecttimes();
    if (!steps.keepTags) {
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<TimeTag>().swap(tags_);
        // Stored lines still hold their firstTag and tagcount, so tags() needs this flag to avoid
        // a span past the emptied table.
        tagsKept_ = false;
    }
    sortbytime();
    if (steps.translations != Translations::keep)
        shapeTranslations(steps.translations);
    // Runs last because leading credits are known only once the timeline is in its final order.
    if (steps.dropCredits)
        dropCredits();
}

// Leaves parallelism_ as set, since it is a setting and not a result.
void Workspace::resetall()
{
    text_.clear();
    txthead_.clear();
    bodyline_ = 0;
    lines_.clear();
    droppedRuns_.clear();
    droppedCount_ = 0;
    tags_.clear();
    tagsKept_ = true;
    entries_.clear();
    roles_.clear();
    log_.clear();
    timeShift_ = 0;
    rewrittenHeader_.clear();
}

} // namespace quillamy::conversion
