#include "windows/lyricdocument.h"

#include "platform/desktop/pathtext.h"
#include "platform/files/textfile.h"
#include "road/audio.h"
#include "road/output.h"
#include "road/report.h"
#include "road/shaping.h"
#include "road/source.h"
#include "windows/preview.h"

#include <system_error>
#include <utility>

namespace quillamy::windows {

namespace fs = std::filesystem;

bool looksLikeLyric(std::u16string_view text, std::size_t undecodable)
{
    if (text.find(u'\0') != std::u16string_view::npos)
        return false;
    if (undecodable < manyUndecodable)
        return true;
    // A time tag: "[", digits, ":".
    for (std::size_t at = text.find(u'['); at != std::u16string_view::npos;
         at = text.find(u'[', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        if (end > at + 1 && end < text.size() && text[end] == u':')
            return true;
    }
    return false;
}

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
    if (!fs::is_regular_file(path, ignored)) {
        // Something that is there but no file to read is named for what it is, in the words the
        // reading itself would use; opening it to find out never waits for a writer.
        if (!fs::exists(fs::status(path, ignored)))
            return Loaded::noSuchFile;
        const files::Outcome<std::string> start = files::readFileStart(path, 0);
        refusal_ = start ? std::string() : start.error().reason;
        return Loaded::notRegular;
    }
    lrcpath_ = path;
    ++loadcount_;
    const bool again = loadcount_ != 1;
    if (again)
        resetall();
    rememberLyricFolder();
    // Each load reads the file in the code page its bytes show, whatever was chosen before.
    codePage_.reset();
    music_ = false;
    return again ? Loaded::again : Loaded::first;
}

files::Outcome<files::DecodedText> LyricDocument::readText()
{
    files::Outcome<files::DecodedText> lyric =
        road::read(road::Source::file(lrcpath_), {.codePage = codePage_});
    // The road reads a music file's tags where its first bytes show one; only when the reading
    // failed is it asked again what the file was, so that a music file without lyrics is told
    // apart from a lyric file that cannot be read.
    music_ = lyric ? !lyric->origin.empty() : road::embeddedLyrics(lrcpath_).has_value();
    return lyric;
}

files::Outcome<Preview> LyricDocument::read()
{
    return readText().map([this](const files::DecodedText &lyric) {
        Preview preview;
        preview.text = previewText(lyric.text);
        preview.codePage = road::codePageName(lyric, codePage_);
        preview.chosen = codePage_.has_value();
        preview.alternative = lyric.alternative;
        preview.undecodable = lyric.undecodable;
        if (lyric.undecodable != 0)
            preview.firstUndecodableLine = road::firstUndecodableLine(lyric);
        preview.binary = !looksLikeLyric(lyric.text, lyric.undecodable);
        preview.origin = lyric.origin;
        return preview;
    });
}

files::Outcome<Preview> LyricDocument::chooseCodePage(road::ChosenCodePage codePage)
{
    codePage_ = std::move(codePage);
    workspace_.resetall();
    return read();
}

files::Outcome<Converted> LyricDocument::convert()
{
    // The lyric file is read again: it may have changed, vanished or become unreadable since
    // the load. Then the workspace keeps the last conversion's work.
    files::Outcome<files::DecodedText> lyric = readText();
    if (!lyric)
        return tl::unexpected(std::move(lyric).error());
    road::convert(workspace_, std::move(lyric->text), shaping_);
    return Converted {workspace_.problems().wrongcount()};
}

files::Outcome<void> LyricDocument::write(const fs::path &path) const
{
    return road::writeFile(path, workspace_);
}

files::Outcome<void> LyricDocument::write(const fs::path &path, const road::Writing &writing) const
{
    return road::writeFile(path, workspace_, writing);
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
