#pragma once

// lrc2txt, the command-line converter: the whole program behind its main().

#include "cli/options.h"

namespace quillamy::cli {

// Exit statuses.
inline constexpr int allConverted = 0; // every input converted without a problem
inline constexpr int someProblems = 1; // every input converted, some with problems
inline constexpr int someFailed =
    2; // an input not converted or not written, or a wrong command line

// Converts every input that `options` names, writing results, problems, errors, progress and the
// summary to the standard streams. Returns the exit status.
[[nodiscard]] int convertAll(const Options &options);

// Parses the arguments after the program's name and runs what they ask for.
[[nodiscard]] int lrc2txt(std::span<const std::string_view> arguments);

} // namespace quillamy::cli
