#pragma once

// The options file of the desktop program: named options in one JSON object, in the configuration
// folder beside the settings file ("default path.dat", which keeps its one line), so that the
// choices of one session are there at the next start.
//
// A missing, unreadable or broken file gives no options, and each option then has its default; a
// value of another type than the one asked for counts as missing. The file is written whole or
// not at all, and options that this version does not know are written back as they were read.

#include "platform/files/outcome.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillamy::output {

class OptionsFile
{
public:
    // The file "options.json" in `directory`, the user's configuration folder for Quillamy.
    explicit OptionsFile(std::filesystem::path directory);

    [[nodiscard]] std::filesystem::path path() const;

    // The longest file that is read: far more than any set of options takes.
    static constexpr std::size_t maxBytes = 1 << 20;

    // Reads the file's options, replacing those held; see above for a file that is not right.
    void read();
    // Writes the options held as the whole file, creating the folder when it is missing.
    [[nodiscard]] files::Outcome<void> write() const;

    [[nodiscard]] std::optional<std::string> text(std::string_view name) const;
    [[nodiscard]] std::optional<bool> flag(std::string_view name) const;
    void setText(std::string_view name, std::string_view value);
    void setFlag(std::string_view name, bool value);

private:
    std::filesystem::path directory_;
    // Each option's value as JSON text, so that a value of any kind is kept as it came.
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace quillamy::output
