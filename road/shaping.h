#pragma once

// The third and fourth stages of the road: the conversion of a decoded text, and the shaping
// steps that change its timeline or its text on request.
//
// Without a shaping step the result is what the conversion's rules make of the file. A step runs
// inside the conversion, between the stages whose results it changes, so that the result text,
// every output format and the problem log all see the shaped timeline.

#include "conversion/workspace.h"
#include "road/chinese.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillamy::road {

struct Shaping
{
    // Whether the time tags that were plainly meant and written wrong are repaired before the
    // conversion (conversion/fixtags.h), so that they give lines instead of problems.
    bool fixTags = false;
    // Whether the word times of enhanced LRC stay in the lyric text.
    conversion::WordTimes wordTimes = conversion::WordTimes::keep;
    // Which lines of a bilingual file the result holds: originals, translations or both. `keep`
    // leaves every line as the rules make it.
    conversion::Translations translations = conversion::Translations::keep;
    // Whether the credit lines at the start of the timeline (作词 : …) are left out.
    bool dropCredits = false;
    // The decoded text of a lyric file of translations, whose timed lines join the lyric file's
    // as translations at their times before the lines of a mode are chosen; empty for none.
    // The text is the caller's, and must outlive the conversion.
    std::u16string_view translationFile {};
    // The Chinese script or regional vocabulary that the lyric text and the header values are
    // converted into; none to leave them as they are.
    std::shared_ptr<const ChineseConversion> chinese {};
    // Milliseconds by which every time of the timeline moves (later for a positive shift), none
    // below zero; 0 leaves the times as the tags give them. The order of the lines stays.
    std::int64_t shift = 0;
    // Whether the time tags stay in the workspace after the conversion, for a format that writes
    // them again (the clean LRC) or a check; conversion::Steps::keepTags.
    bool keepTags = true;
};

// What the shaping steps did that a program may want to tell.
struct ShapingNotes
{
    // The times that the shift would have taken below zero, and that stand at zero instead.
    std::size_t clampedTimes = 0;
    // The tags that the repair of time tags repaired, and the first of them as it was written and
    // as it was repaired, with the line of the file where it stands (counted from 1).
    std::size_t repairedTags = 0;
    std::u16string firstWritten;
    std::u16string firstRepaired;
    std::size_t firstRepairLine = 0;
};

// Converts `text` in `workspace` and shapes it as `shaping` asks; the workspace's earlier work is
// gone. Converting the same text twice gives the same result twice.
ShapingNotes convert(conversion::Workspace &workspace, std::u16string text,
                     const Shaping &shaping = {});

// `text` with the timed lines of the lyric file `translationFile` behind it, each with its valid
// time tags as they stand and a "[tr:" mark that is never cut off as a tag: the text that a
// conversion with a translation file converts. The translation file's header lines, untimed lines
// and malformed tags are left out, so that its problems are not the lyric file's.
[[nodiscard]] std::u16string withTranslationFile(std::u16string text,
                                                 std::u16string_view translationFile);

} // namespace quillamy::road
