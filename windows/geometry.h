#pragma once

// The windows are laid out in twips, as they were designed; 15 twips make one pixel at 96 dpi.

#include <QRect>
#include <QSize>

namespace quillamy::windows {

inline constexpr int twipsPerPixel = 15;

[[nodiscard]] constexpr QRect twips(int left, int top, int width, int height)
{
    return {left / twipsPerPixel, top / twipsPerPixel, width / twipsPerPixel,
            height / twipsPerPixel};
}

[[nodiscard]] constexpr QSize twips(int width, int height)
{
    return {width / twipsPerPixel, height / twipsPerPixel};
}

} // namespace quillamy::windows
