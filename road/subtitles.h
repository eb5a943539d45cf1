#pragma once

// Subtitles made from the timeline: SRT and WebVTT.
//
// Each distinct time of the timeline, as the shaping left it, starts one cue, and the lines that
// share that time (an original and its translation) are the cue's lines. A cue ends where the
// next distinct time begins; the last one at the song's "[length:]" when that lies after its
// start, else `lastCueLength` after it. The lines of a time whose lyric texts are all blank start
// no cue, but still end the one before. "[offset:]" moves every time the way players apply it: a
// positive offset shows the lyrics earlier, and no time goes below zero.

#include "conversion/workspace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::road {

// How long the last cue lasts when the file gives no "[length:]" beyond its start.
inline constexpr std::int64_t lastCueLength = 5000; // milliseconds

struct Cue
{
    std::int64_t start = 0; // milliseconds
    std::int64_t end = 0;
    std::vector<std::u16string_view> lines;
};

// The value of the last "[offset:" line of `text` in milliseconds, or none.
[[nodiscard]] std::optional<std::int64_t> offsetOf(std::u16string_view text);
// The song's length from the last "[length:" line of `text` ("mm:ss" or "mm:ss.f…"), or none.
[[nodiscard]] std::optional<std::int64_t> lengthOf(std::u16string_view text);

// The cues of a converted workspace, in the timeline's order.
[[nodiscard]] std::vector<Cue> cues(const conversion::Workspace &workspace);

// The whole subtitle text, with CR LF line ends: numbered cues and "hh:mm:ss,mmm" for SRT; the
// "WEBVTT" line, "hh:mm:ss.mmm" and "&", "<", ">" escaped for WebVTT.
[[nodiscard]] std::u16string srtText(const conversion::Workspace &workspace);
[[nodiscard]] std::u16string vttText(const conversion::Workspace &workspace);

} // namespace quillamy::road
