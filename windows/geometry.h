#pragma once

// The windows are laid out in twips, as they were designed; 15 twips make one pixel at 96 dpi.

#include <QRect>
#include <QSize>

namespace quillamy::windows {

inline constexpr int twipsperpixel = 15;

[[nodiscard]] constexpr QRect twips(int left, int top, int width, int height)
{
    return {left / twipsperpixel, top / twipsperpixel, width / twipsperpixel,
            height / twipsperpixel};
}

[[nodiscard]] constexpr QSize twips(int width, int height)
{
    return {width / twipsperpixel, height / twipsperpixel};
}

} // namespace quillamy::windows
