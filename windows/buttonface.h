#pragma once

// The flat coloured button faces of the windows' own buttons, as the control table gives them:
// the face in its colour alone, a thin frame, a thick black frame while the button has the focus,
// and a darker, sunken face while it is pressed. A style sheet on each button, over the program's
// style.

#include <QColor>

class QPushButton;

namespace quillamy::windows {

// Gives `button` the flat face `colour`, which is also its palette's Button colour.
void setFace(QPushButton *button, QColor colour);

} // namespace quillamy::windows
