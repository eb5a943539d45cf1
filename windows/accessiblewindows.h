#pragma once

// The windows as assistive technology sees them: the main window and the problem window are
// frames, each with its title as its name, rather than the anonymous filler that a plain widget
// gives.

namespace quillamy::windows {

// Installs, once, the accessibility of the program's top-level windows.
void installAccessibleWindows();

} // namespace quillamy::windows
