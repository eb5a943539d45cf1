#pragma once

// The lyric file that the desktop program has loaded, and what is done with it: the checks and
// the count of a load, reading it in a code page, converting it and writing its result. It holds
// no window and asks nobody: each operation says what happened, and the windows show that and
// ask the user what they need.

#include "conversion/workspace.h"
#include "output/settingsfile.h"
#include "platform/files/outcome.h"
#include "road/reading.h"
#include "road/shaping.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quillamy::windows {

// How the checks of a load ended.
enum class Loaded {
    emptyName, // no name was given: nothing changed
    noSuchFile, // the name is no regular file: nothing changed
    first, // the file is the loaded one, and this is the first load that passed its checks
    again, // the file is the loaded one, and the previous file's work is gone (resetall)
};

// The loaded file as read, for the preview pane.
struct Preview
{
    // The file's lines as the preview shows them (windows::previewText).
    std::u16string text;
    // The code page it was read in, as the user reads it.
    std::string codePage;
    // Whether that code page is the one the user chose, not the one the bytes show.
    bool chosen = false;
    // Another code page that came close to the detected one; none when none did, or when the
    // user chose.
    std::optional<files::Encoding> alternative;
    // Byte sequences that did not decode and became U+FFFD, and the line of the file, counted
    // from 1, in which the first of them stands (0 when there is none).
    std::size_t undecodable = 0;
    std::size_t firstUndecodableLine = 0;
};

// What a conversion found: the number of problems that its log holds.
struct Converted
{
    std::size_t wrongcount = 0;
};

class LyricDocument
{
public:
    // No file loaded yet; the folder of the last session's lyric file from `settings`, while that
    // folder is there.
    explicit LyricDocument(output::SettingsFile settings);

    // The checks of the load command, and what a load that passes them changes: `path` becomes
    // `lrcpath`, `loadcount` counts it, from the second such load on the previous file's work is
    // emptied, its folder is remembered, and the file is read in the code page its bytes show
    // until another is chosen. A load that fails its checks changes nothing.
    Loaded load(const std::filesystem::path &path);

    // The loaded file read whole in the chosen code page, or why it could not be read. The
    // decoded text is released before the preview is handed back.
    [[nodiscard]] files::Outcome<Preview> read() const;

    // Chooses `codePage` (none: the one the bytes show) for the loaded file, for this reading and
    // every conversion after it, and reads the file in it.
    [[nodiscard]] files::Outcome<Preview> chooseCodePage(road::ChosenCodePage codePage);

    // Reads the loaded file again, as it may have changed since the load, and converts it into
    // the workspace. A file that can no longer be read leaves the workspace as it was.
    [[nodiscard]] files::Outcome<Converted> convert();
    // The shaping steps of every conversion from the next on; none until set.
    void setShaping(const road::Shaping &shaping) { shaping_ = shaping; }
    [[nodiscard]] const road::Shaping &shaping() const { return shaping_; }

    // The workspace's result written to `path`, replaced whole or not at all: a failure leaves an
    // older file there as it was.
    [[nodiscard]] files::Outcome<void> write(const std::filesystem::path &path) const;

    // Empties the workspace and its problem log, as before another file is loaded; also what a
    // conversion broken off leaves, so that nothing half made is shown or written.
    void resetall();

    [[nodiscard]] const std::filesystem::path &lrcpath() const { return lrcpath_; }
    [[nodiscard]] std::int64_t loadcount() const { return loadcount_; }
    [[nodiscard]] const road::ChosenCodePage &codePage() const { return codePage_; }
    [[nodiscard]] const conversion::Workspace &workspace() const { return workspace_; }
    // The folder of the lyric file loaded last, in this session or the one before; empty before
    // the first.
    [[nodiscard]] const std::filesystem::path &lyricFolder() const { return lyricFolder_; }
    [[nodiscard]] const output::SettingsFile &settings() const { return settings_; }

private:
    void rememberLyricFolder();

    output::SettingsFile settings_;
    std::filesystem::path lrcpath_;
    std::int64_t loadcount_ = 0;
    road::ChosenCodePage codePage_;
    conversion::Workspace workspace_;
    road::Shaping shaping_;
    std::filesystem::path lyricFolder_;
};

} // namespace quillamy::windows
