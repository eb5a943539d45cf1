#pragma once

// The third and fourth stages of the road: the conversion of a decoded text, and the shaping
// steps that change its timeline or its text on request.
//
// Without a shaping step the result is what the conversion's rules make of the file. A step runs
// inside the conversion, between the stages whose results it changes, so that the result text,
// every output format and the problem log all see the shaped timeline.

#include "conversion/workspace.h"

#include <string>

namespace quillamy::road {

struct Shaping
{
    // Whether the word times of enhanced LRC stay in the lyric text.
    conversion::WordTimes wordTimes = conversion::WordTimes::keep;
    // Which lines of a bilingual file the result holds: originals, translations or both. `keep`
    // leaves every line as the rules make it.
    conversion::Translations translations = conversion::Translations::keep;
    // Whether the credit lines at the start of the timeline (作词 : …) are left out.
    bool dropCredits = false;
};

// Converts `text` in `workspace` and shapes it as `shaping` asks; the workspace's earlier work is
// gone. Converting the same text twice gives the same result twice.
void convert(conversion::Workspace &workspace, std::u16string text, const Shaping &shaping = {});

} // namespace quillamy::road
