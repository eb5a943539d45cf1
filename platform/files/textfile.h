#pragma once

// Reading a file whole, and replacing a file whole or not at all.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillamy::files {

struct Readresult
{
    bool ok = false;
    std::string bytes;
    std::string reason; // why the file could not be read, for the user; empty when ok
};

// Reads the regular file at `path`; a directory or a missing file is a failure with its reason.
[[nodiscard]] Readresult readfile(const std::filesystem::path &path);

struct Writeresult
{
    bool ok = false;
    std::string reason; // why the file could not be written, for the user; empty when ok
};

// Writes `bytes` to a new file beside `path` and renames it into place, so that a failure leaves
// an older file at `path` as it was and never leaves a file written half. A file that is
// replaced keeps its permissions.
[[nodiscard]] Writeresult writefile(const std::filesystem::path &path, std::string_view bytes);

// The reason for a failed file operation, in the user's words (Simplified Chinese).
[[nodiscard]] std::string describeerror(int error);

} // namespace quillamy::files
