#pragma once

// The heap of a long-running program.

namespace quillamy::desktop {

// Gives the pages of the heap that hold nothing back to the system. A conversion of a large file
// frees tables and texts of several times its size, and the C library keeps most of that memory
// for itself, where the program would hold it until it ends.
void giveBackFreeMemory();

} // namespace quillamy::desktop
