#pragma once

// A clean LRC made from the timeline: the file's header tags, then one line for every timeline
// entry in the result's order, each under the one time tag it came from, kept as it was written
// (its precision too). Malformed tags, untimed lines and lines the conversion drops are left out,
// and a line sung under several tags is written once for each. Where the times moved (a shift of
// the timeline, or "[offset:]" folded into them), each tag is written anew at its new time, in its
// own precision where that holds the time and in a finer one where it does not.

#include "conversion/workspace.h"

#include <string>
#include <string_view>

namespace quillamy::road {

// Whether `line` is a tag of the file's header and nothing else, such as "[ti:晴天]" or
// "[offset:500]": a "[", a word of ASCII letters, a ":" and the rest up to a last "]".
[[nodiscard]] bool isHeaderTag(std::u16string_view line);

// A header line of the file as the result writes it: an artist, title or album line with its value
// as the result's header block gives it (rewritten by a shaping step such as the Chinese scripts'),
// any other line as it stands.
[[nodiscard]] std::u16string shownHeaderLine(const conversion::Workspace &workspace,
                                             std::u16string_view line);

// The clean LRC text, with CR LF line ends. With `applyOffset`, the value of the last "[offset:"
// line (subtitles.h) is folded into every time the way players apply it, a positive offset making
// the times earlier and none going below zero, and every "[offset:" line is left out: one whose
// value is no number of milliseconds moves nothing in a player either.
[[nodiscard]] std::u16string cleanLrcText(const conversion::Workspace &workspace,
                                          bool applyOffset = false);

} // namespace quillamy::road
