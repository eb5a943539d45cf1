#pragma once

// A clean LRC made from the timeline: the file's header tags, then one line for every timeline
// entry in the result's order, each under the one time tag it came from, kept as it was written
// (its precision too). Malformed tags, untimed lines and lines the conversion drops are left out,
// and a line sung under several tags is written once for each.

#include "conversion/workspace.h"

#include <string>
#include <string_view>

namespace quillamy::road {

// Whether `line` is a tag of the file's header and nothing else, such as "[ti:晴天]" or
// "[offset:500]": a "[", a word of ASCII letters, a ":" and the rest up to a last "]".
[[nodiscard]] bool isHeaderTag(std::u16string_view line);

// The clean LRC text, with CR LF line ends.
[[nodiscard]] std::u16string cleanLrcText(const conversion::Workspace &workspace);

} // namespace quillamy::road
