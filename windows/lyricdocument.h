#pragma once

// The lyric file that the desktop program has loaded, and what is done with it: the checks and
// the count of a load, reading it in a code page, converting it and writing its result. It holds
// no window and asks nobody: each operation says what happened, and the windows show that and
// ask the user what they need.

#include "conversion/workspace.h"
#include "output/settingsfile.h"
#include "platform/files/outcome.h"
#include "road/output.h"
#include "road/reading.h"
#include "road/shaping.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillamy::windows {

// How the checks of a load ended.
enum class Loaded {
    emptyName, // no name was given: nothing changed
    noSuchFile, // nothing is there by that name: nothing changed
    notRegular, // something is there but no regular file (refusal says what): nothing changed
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
    // Whether the bytes do not look like a lyric file at all (looksLikeLyric).
    bool binary = false;
    // Where in a music file's tags its lyrics were found, in the words of road::embeddedLyrics
    // ("ID3v2 USLT"); empty for a lyric file. Such lyrics are Unicode already: no code page.
    std::string origin;
};

// Whether decoded text may be a lyric file: it holds no NUL character, and a text that has no
// time tag at all has fewer than `manyUndecodable` bytes that did not decode. Lyric files in any
// of the code pages hold neither; images, archives and programs hold both.
inline constexpr std::size_t manyUndecodable = 16;
[[nodiscard]] bool looksLikeLyric(std::u16string_view text, std::size_t undecodable);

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
    // decoded text is released before the preview is handed back. A music file gives the lyrics
    // in its tags, whatever code page was chosen.
    [[nodiscard]] files::Outcome<Preview> read();

    // Chooses `codePage` (none: the one the bytes show) for the loaded file, for this reading and
    // every conversion after it, and reads the file in it. The result of a conversion in the
    // previous code page is emptied, so that it cannot be written as this file's.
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
    // The same in `writing`'s format and encoding.
    [[nodiscard]] files::Outcome<void> write(const std::filesystem::path &path,
                                             const road::Writing &writing) const;

    // Empties the workspace and its problem log, as before another file is loaded; also what a
    // conversion broken off leaves, so that nothing half made is shown or written.
    void resetall();

    // Why the last load that ended in notRegular refused its path, in the user's words.
    [[nodiscard]] const std::string &refusal() const { return refusal_; }
    // Whether the loaded file, as its last reading found it, is a music file whose tags hold (or
    // should hold) the lyrics; such a file is only ever read.
    [[nodiscard]] bool music() const { return music_; }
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
    // The loaded file's text through the road, noting whether it is a music file.
    [[nodiscard]] files::Outcome<files::DecodedText> readText();

    output::SettingsFile settings_;
    std::filesystem::path lrcpath_;
    std::int64_t loadcount_ = 0;
    road::ChosenCodePage codePage_;
    conversion::Workspace workspace_;
    road::Shaping shaping_;
    std::filesystem::path lyricFolder_;
    std::string refusal_;
    bool music_ = false;
};

} // namespace quillamy::windows
