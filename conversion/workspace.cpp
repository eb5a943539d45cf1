// The convert command: the stages in their order over a whole text, which is read on one thread
// or in parts over several.

#include "conversion/workspace.h"

#include <utility>

namespace quillamy::conversion {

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
}

void Workspace::resetall()
{
    text_.clear();
    txthead_.clear();
    bodyline_ = 0;
    lines_.clear();
    tags_.clear();
    entries_.clear();
    log_.clear();
}

} // namespace quillamy::conversion
