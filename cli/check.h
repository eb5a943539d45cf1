#pragma once

// lrc2txt --check: converts each input as usual but writes no result file, and prints the problems
// and warnings of each, by line and column, as text or as one JSON document.

#include "cli/options.h"

#include <string>

namespace quillamy::cli {

// Exit statuses of a check.
inline constexpr int noErrors = 0; // no input has an error; warnings do not count
inline constexpr int someErrors = 1; // some input has an error
inline constexpr int someUnreadable = 2; // some input could not be read; the others were checked

// Checks every input that `options` names and prints what it found on standard output; errors
// reading an input, and a summary line for more than one input, go to standard error. Returns the
// exit status.
[[nodiscard]] int checkAll(const Options &options);

// Every rule of the check with its severity and one line of explanation, for --list-rules.
[[nodiscard]] std::string rulesText();

} // namespace quillamy::cli
