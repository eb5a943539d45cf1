#pragma once

// The descriptors of standard input, output and error kept taken, even when the program was
// started with them closed.

namespace quillamy::files {

// Gives each of the descriptors 0, 1 and 2 that is closed a stand-in, so that no file the program
// opens later gets one of them, and no message meant for standard error lands in a result being
// written. The stand-in behaves as the closed stream did: writing to a closed standard output or
// error still fails, and reading a closed standard input still fails. Call it first in `main`,
// before any other thread runs.
void reserveStandardStreams();

} // namespace quillamy::files
