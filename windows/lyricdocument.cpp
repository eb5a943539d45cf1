#include "windows/lyricdocument.h"

#include "platform/desktop/pathtext.h"
#include "road/output.h"
#include "road/report.h"
#include "road/shaping.h"
#include "road/source.h"
#include "windows/preview.h"

#include <system_error>
#include <utility>

namespace quillamy::windows {

namespace fs = std::filesystem;

LyricDocument::LyricDocument(output::SettingsFile settings) : settings_(std::move(settings))
{
    // The open dialog starts where the last session loaded its lyric file, while that folder
    // is there.
    const files::Outcome<std::u16string> stored = settings_.readLyricFolder();
    if (!stored || stored->empty())
        return;
    fs::path folder = desktop::textPath(*stored);
    std::error_code ignored;
    if (fs::is_directory(folder, ignored))
        lyricFolder_ = std::move(folder);
}

Loaded LyricDocument::load(const fs::path &path)
{
    if (path.empty())
        return Loaded::emptyName;
    // Looked for by the file system's own name, which a name that is not valid UTF-8 keeps.
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored))
        return Loaded::noSuchFile;
    lrcpath_ = path;
    ++loadcount_;
    const bool again = loadcount_ != 1;
    if (again)
        resetall();
    rememberLyricFolder();
    // Each load reads the file in the code page its bytes show, whatever was chosen before.
    codePage_.reset();
    return again ? Loaded::again : Loaded::first;
}

files::Outcome<Preview> LyricDocument::read() const
{
    return road::read(road::Source::file(lrcpath_), {.codePage = codePage_})
        .map([this](const files::DecodedText &lyric) {
            Preview preview;
            preview.text = previewText(lyric.text);
            preview.codePage = road::codePageName(lyric, codePage_);
            preview.chosen = codePage_.has_value();
            preview.alternative = lyric.alternative;
            preview.undecodable = lyric.undecodable;
            if (lyric.undecodable != 0)
                preview.firstUndecodableLine = road::firstUndecodableLine(lyric);
            return preview;
        });
}

files::Outcome<Preview> LyricDocument::chooseCodePage(road::ChosenCodePage codePage)
{
    codePage_ = std::move(codePage);
    return read();
}

files::Outcome<Converted> LyricDocument::convert()
{
    // The lyric file is read again: it may have changed, vanished or become unreadable since
    // the load. Then the workspace keeps the last conversion's work.
    files::Outcome<files::DecodedText> lyric =
        road::read(road::Source::file(lrcpath_), {.codePage = codePage_});
    if (!lyric)
        return tl::unexpected(std::move(lyric).error());
    road::convert(workspace_, std::move(lyric->text), shaping_);
    return Converted {workspace_.problems().wrongcount()};
}

files::Outcome<void> LyricDocument::write(const fs::path &path) const
{
    return road::writeFile(path, workspace_);
}

void LyricDocument::resetall()
{
    workspace_.resetall();
}

void LyricDocument::rememberLyricFolder()
{
    // Kept for the session, and in its own file for the next one. A folder that cannot be
    // stored is only a convenience lost: the load goes on without a word about it. The file is
    // written only when the folder changes, compared name for name as it would be written.
    std::error_code ignored;
    fs::path folder = fs::absolute(lrcpath_, ignored).lexically_normal().parent_path();
    if (folder.native() == lyricFolder_.native())
        return;
    lyricFolder_ = std::move(folder);
    (void)settings_.writeLyricFolder(desktop::pathText(lyricFolder_));
}

} // namespace quillamy::windows
