// The shift of the timeline: every time moved alike, after the timeline has its order and its
// lines, so that the shift changes the times and nothing else.

#include "conversion/workspace.h"

#include <algorithm>
#include <cmath>

namespace quillamy::conversion {

double Workspace::shiftedTime(double seconds, std::int64_t milliseconds)
{
    // Tags give whole milliseconds at most, so the shifted time is one too, with no trace of the
    // binary fraction that the seconds carried.
    return static_cast<double>(
               std::max<std::int64_t>(0, std::llround(seconds * 1000) + milliseconds)) /
        1000;
}

std::size_t Workspace::shiftTimes(std::int64_t milliseconds)
{
    timeShift_ = milliseconds;
    if (milliseconds == 0)
        return 0;
    // A time moves below zero exactly when it lies below the shift's length, so the clamped
    // entries lead the timeline and stay in the order of their times.
    std::size_t clamped = 0;
    for (TimelineEntry &entry : entries_) {
        if (std::llround(entry.entrytime * 1000) + milliseconds < 0)
            ++clamped;
        entry.entrytime = shiftedTime(entry.entrytime, milliseconds);
    }
    return clamped;
}

} // namespace quillamy::conversion
