/*
 * Expands named paths into a list of sources without repeating a file. `Sources::add` sorts a path
 * into standard input, folder or file; a folder goes through `lyricFilesIn`, which walks it with
 * `gather` and sorts the result. Files from both ways meet in `addFile`, where the set of file
 * identities drops those already taken, so the order of the calls to `add` decides the order of
 * the sources.
 */
#include "road/source.h"

#include "platform/files/textcodec.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace quillamy::road {

namespace fs = std::filesystem;

std::optional<FileId> fileId(const fs::path &path)
{
    struct stat status
    { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileId {status.st_dev, status.st_ino};
}

bool isStandardInputPath(const fs::path &path)
{
    if (path == "-")
        return true;
    // Normalising works on the text alone, so "/dev//stdin" and "/dev/./stdin" match without
    // touching the disk. The bare "-" is compared only before this, which leaves "./-" as a way to
    // name a file called "-".
    const fs::path normal = path.lexically_normal();
    return normal == "/dev/stdin" || normal == "/dev/fd/0" || normal == "/proc/self/fd/0";
}

bool isLyricFileName(const fs::path &path)
{
    const std::string name = path.filename().string();
    // The end of the name is compared, not `extension()`, which is empty for a file named ".lrc"
    // alone.
    return name.size() >= 4 && files::asciiLowercase(name.substr(name.size() - 4)) == ".lrc";
}

bool isMusicFileName(const fs::path &path)
{
    static constexpr std::array<std::string_view, 10> extensions = {
        ".mp3", ".flac", ".ogg", ".oga", ".opus", ".m4a", ".mp4", ".wma", ".ape", ".wv"};
    const std::string extension = files::asciiLowercase(path.extension().string());
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

namespace {

// Holds references to the caller's callbacks, so it must not outlive the call to `lyricFilesIn`
// that makes it.
struct Walking
{
    Depth depth;
    Walk walk;
    const UnreadableFolder &unreadable;
    const ShadowedMusicFile &shadowed;
};

void gather(const fs::path &directory, const Walking &walking, std::vector<fs::path> &found)
{
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    std::vector<fs::path> lyrics;
    std::vector<fs::path> music;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry &entry = *entries;
        std::error_code statusError;
        // `is_directory` follows links, so a linked folder comes in here and is skipped by the
        // test below. A folder named "a.lrc" is not taken as a file either. An entry whose status
        // fails counts as no directory and goes on to the name tests.
        if (entry.is_directory(statusError)) {
            if (walking.depth == Depth::subfolders && !entry.is_symlink(statusError))
                gather(entry.path(), walking, found);
            continue;
        }
        if (isLyricFileName(entry.path()))
            lyrics.push_back(entry.path());
        else if (walking.walk != Walk::lyricFiles && isMusicFileName(entry.path()))
            music.push_back(entry.path());
    }
    // Lyric files are collected even in a walk for music alone, since the loop below needs them to
    // find the music files they shadow.
    if (walking.walk != Walk::musicFiles)
        found.insert(found.end(), lyrics.begin(), lyrics.end());
    // Both would give a result of the same name, and the lyric file is the one meant to be read.
    for (const fs::path &file : music) {
        const auto sameName =
            std::find_if(lyrics.begin(), lyrics.end(),
                         [&](const fs::path &lyric) { return lyric.stem() == file.stem(); });
        if (sameName == lyrics.end())
            found.push_back(file);
        else if (walking.shadowed)
            walking.shadowed(file, *sameName);
    }
    // An error that breaks off the listing is told only here, after the entries read before it
    // have been kept.
    if (error && walking.unreadable)
        walking.unreadable(directory, error.value());
}

} // namespace

std::vector<fs::path> lyricFilesIn(const fs::path &directory, Depth depth,
                                   const UnreadableFolder &unreadable, Walk walk,
                                   const ShadowedMusicFile &shadowed)
{
    std::vector<fs::path> found;
    gather(directory, {depth, walk, unreadable, shadowed}, found);
    // In the order of the names' bytes, as a listing in the C locale shows them.
    std::sort(found.begin(), found.end(), [](const fs::path &left, const fs::path &right) {
        // Whole paths are compared as bytes; the path's own `<` goes by its components and would
        // put "a/b.lrc" before "a-b.lrc", although "-" sorts before "/".
        return left.native() < right.native();
    });
    return found;
}

void Sources::add(const fs::path &path)
{
    // The path of standard input is standard input, not a file beside which to write.
    if (isStandardInputPath(path)) {
        // No identity is recorded for standard input, so naming it twice gives two sources.
        sources_.push_back(Source::standardInput(path));
        return;
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        if (listener_.unreadablePath)
            listener_.unreadablePath(path, error.value());
        else
            addFile(path);
        return;
    }
    if (!fs::is_directory(status)) {
        addFile(path);
        return;
    }
    // Cleared when the folder or one below it cannot be read, so that such a folder is not also
    // reported as empty.
    bool readable = true;
    const std::vector<fs::path> found = lyricFilesIn(
        path, depth_,
        [this, &readable](const fs::path &folder, int reason) {
            readable = false;
            if (listener_.unreadableFolder)
                listener_.unreadableFolder(folder, reason);
        },
        walk_, listener_.shadowed);
    if (found.empty() && readable) {
        if (listener_.emptyFolder)
            listener_.emptyFolder(path);
        return;
    }
    for (const fs::path &file : found)
        addFile(file, walk_ != Walk::lyricFiles && !isLyricFileName(file));
}

void Sources::addFile(fs::path path, bool musicByName)
{
    const std::optional<FileId> id = fileId(path);
    // Two paths to one file, through a link for example, share an identity, and the second is
    // dropped. A file without an identity cannot be compared and is added each time it is named.
    if (id && !ids_.insert(*id).second)
        return;
    sources_.push_back(musicByName ? Source::musicFile(std::move(path))
                                   : Source::file(std::move(path)));
}

} // namespace quillamy::road
