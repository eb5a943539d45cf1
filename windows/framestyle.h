#pragma once

// The frames' inside in the frame's own colour. The program's style (Fusion) shades the inside of
// a group box a little darker than its background, so that the frames' rose came out a shade
// off; this style draws the frame's outline as Fusion does and its inside in the frame's colour.

class QGroupBox;

namespace quillamy::windows {

// Gives `frame` a style of its own, owned by it, that keeps its inside in its Window colour.
void keepFrameColourInside(QGroupBox *frame);

} // namespace quillamy::windows
