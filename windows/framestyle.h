#pragma once

// The frames' inside in the frame's own colour. The program's style (Fusion) shades the inside of
// a group box a little darker than its background, so that the frames' rose came out a shade
// off; this style draws the frame's outline as Fusion does and its inside in the frame's colour.

class QGroupBox;
class QPushButton;

namespace quillamy::windows {

// Gives `frame` a style of its own, owned by it, that keeps its inside in its Window colour.
void keepFrameColourInside(QGroupBox *frame);

// Gives `button` a style of its own, owned by it, under which the keyboard's focus leaves its face
// in its colour: Fusion washes a button focused by the Tab key with its highlight, so that white,
// red and orange came out as (231,243,250), (231,18,25) and (232,133,29). The button's style sheet
// shows the focus by its frame instead.
void keepFaceWhenFocused(QPushButton *button);

} // namespace quillamy::windows
