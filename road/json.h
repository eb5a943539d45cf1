#pragma once

// The result as one JSON object, for scripts:
//
//   {"tags": [{"name": "ti", "value": "晴天"}, …],        the header tags, in the file's order
//    "lines": [{"time": 1000, "text": "一"}, …],          the timeline, times in milliseconds
//    "problems": [{"line": 3, "column": 1, "message": "…"}, …]}
//
// The lines are those of the text result, in its order, as the shaping left them; their times
// are those of their tags, "[offset:]" not applied (it stands among the tags). The problems are
// those of the conversion, each at the line and column of the file where it was found.

#include "conversion/workspace.h"

#include <string>

namespace quillamy::road {

// The object's text in UTF-8, with a line end after it.
[[nodiscard]] std::string jsonText(const conversion::Workspace &workspace);

} // namespace quillamy::road
