#pragma once

// A clean LRC made from the timeline: the file's header tags, then one line for every timeline
// entry in the result's order, each under the one time tag it came from, kept as it was written
// (its precision too). Malformed tags, untimed lines and lines the conversion drops are left out,
// and a line sung under several tags is written once for each.

#include "conversion/workspace.h"

#include <string>

namespace quillamy::road {

// The clean LRC text, with CR LF line ends.
[[nodiscard]] std::u16string cleanLrcText(const conversion::Workspace &workspace);

} // namespace quillamy::road
