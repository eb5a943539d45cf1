#pragma once

// The command line of lrc2txt.

#include "platform/files/outcome.h"
#include "platform/files/textcodec.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillamy::cli {

enum class Action { convert, help, version };

struct Options
{
    Action action = Action::convert;
    std::optional<std::string> outputDir; // -o DIR
    bool toStdout = false; // --stdout
    files::Encoding encoding = files::Encoding::gb18030; // --encoding
    bool recursive = false; // -r
    bool quiet = false; // -q
    std::size_t jobs = 0; // -j N: files converted at once; 0 for one per processor
    std::vector<std::string> paths; // "-" stands for standard input
};

// The arguments after the program's name, or what is wrong with them (the first mistake). `--help`
// and `--version` win over everything else, so that they work even on a command line that is
// otherwise wrong.
[[nodiscard]] files::Outcome<Options> parseOptions(std::span<const std::string_view> arguments);

[[nodiscard]] std::string helpText();
[[nodiscard]] std::string versionText();

} // namespace quillamy::cli
