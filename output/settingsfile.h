#pragma once

// The settings file: one line holding the default output directory, CR LF, in GB18030. Beside it,
// in a file of its own, the folder of the lyric file loaded last, where the open dialog starts.

#include "platform/files/outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillamy::output {

// True when `defaultdir` holds a line break, which a one-line file cannot store.
[[nodiscard]] bool hasLineBreak(std::u16string_view defaultdir);

class SettingsFile
{
public:
    // The settings file "default path.dat" in `directory`, the user's configuration folder for
    // Quillamy, which the desktop side knows.
    explicit SettingsFile(std::filesystem::path directory);

    [[nodiscard]] const std::filesystem::path &directory() const { return directory_; }
    [[nodiscard]] std::filesystem::path path() const;

    // The longest first line that is read: more than any folder's name takes.
    static constexpr std::size_t maxLineBytes = 8192;

    // The stored default output directory: the whole first line, and only the start of the file
    // is read. A missing or unreadable file, one that is no regular file, and a first line that is
    // empty, longer than maxLineBytes or a relative path give nothing, so that the user is asked
    // again.
    [[nodiscard]] std::optional<std::u16string> readDefaultDir() const;

    // Stores `defaultdir`, creating the settings folder and its parents when they are missing; a
    // name with a line break is refused. A failure leaves an older settings file as it was; a
    // file that its owner could not read or write is replaced by one that they can.
    [[nodiscard]] files::Outcome<void> writeDefaultDir(std::u16string_view defaultdir) const;

    // The file "lyric folder.dat" in the same directory: one line, the folder, CR LF, in UTF-8.
    [[nodiscard]] std::filesystem::path lyricFolderPath() const;

    // The folder of the lyric file loaded last: the whole first line, empty when none is
    // stored. A missing or unreadable file is a failure with its reason.
    [[nodiscard]] files::Outcome<std::u16string> readLyricFolder() const;

    // Stores `folder` as the lyric folder, creating the settings folder when it is missing and
    // replacing the file whole. The default output directory's file is not touched.
    [[nodiscard]] files::Outcome<void> writeLyricFolder(std::u16string_view folder) const;

private:
    std::filesystem::path directory_;
};

} // namespace quillamy::output
