#pragma once

#include <QIcon>

namespace quillamy::windows {

// The icon of both windows: a lyric sheet with a note, drawn at the sizes a desktop asks for.
[[nodiscard]] QIcon applicationIcon();

} // namespace quillamy::windows
