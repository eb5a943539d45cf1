#pragma once

// The command line of lrc2txt.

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
    std::optional<std::string> outputdir; // -o DIR
    bool tostdout = false; // --stdout
    files::Encoding encoding = files::Encoding::gb18030; // --encoding
    bool recursive = false; // -r
    bool quiet = false; // -q
    std::vector<std::string> paths; // "-" stands for standard input
};

struct Parsedoptions
{
    Options options;
    std::string error; // what is wrong with the command line, for the user; empty when nothing
};

// The arguments after the program's name. `--help` and `--version` win over everything else, so
// that they work even on a command line that is otherwise wrong.
[[nodiscard]] Parsedoptions parseoptions(std::span<const std::string_view> arguments);

[[nodiscard]] std::string helptext();
[[nodiscard]] std::string versiontext();

} // namespace quillamy::cli
