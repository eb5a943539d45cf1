#pragma once

// The first stage of the road: where a lyric text comes from, and the one expander that turns the
// paths of a command line, or a dialog's choice, into sources.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace quillamy::road {

// What messages call standard input.
inline constexpr std::string_view standardInputName = "标准输入";

// A lyric file on disk, or standard input.
struct Source
{
    enum class Kind { file, standardInput };

    Kind kind = Kind::file;
    // The file as it was named, so that a message shows it as the user will recognise it; for
    // standard input the name it was given by ("-" or "/dev/stdin").
    std::filesystem::path path;
    // A folder's walk took the file for its music file's name (--audio): it is read as a music
    // file whatever its first bytes.
    bool musicByName = false;

    [[nodiscard]] static Source file(std::filesystem::path path)
    {
        return {Kind::file, std::move(path)};
    }
    [[nodiscard]] static Source musicFile(std::filesystem::path path)
    {
        return {Kind::file, std::move(path), true};
    }
    [[nodiscard]] static Source standardInput(std::filesystem::path given = "-")
    {
        return {Kind::standardInput, std::move(given)};
    }

    [[nodiscard]] bool isStandardInput() const { return kind == Kind::standardInput; }
    // The path as messages show it, or "标准输入".
    [[nodiscard]] std::string name() const
    {
        return isStandardInput() ? std::string(standardInputName) : path.string();
    }
};

// Whether `path` is one of the names of standard input: "-", "/dev/stdin", "/dev/fd/0" or
// "/proc/self/fd/0", however its separators are written.
[[nodiscard]] bool isStandardInputPath(const std::filesystem::path &path);

// A file on disk, whatever path names it.
using FileId = std::pair<dev_t, ino_t>;

// The file that `path` names, following links; none when it cannot be examined.
[[nodiscard]] std::optional<FileId> fileId(const std::filesystem::path &path);

// A name ending in ".lrc" in any case; a file named ".lrc" alone is a lyric file too.
[[nodiscard]] bool isLyricFileName(const std::filesystem::path &path);

// A name ending in one of the extensions of music files whose tags may hold lyrics: ".mp3",
// ".flac", ".ogg", ".oga", ".opus", ".m4a", ".mp4", ".wma", ".ape" or ".wv", in any case.
[[nodiscard]] bool isMusicFileName(const std::filesystem::path &path);

enum class Depth { folderOnly, subfolders };

// Which files a folder's walk takes: lyric files (as always), lyric and music files (--audio), or
// music files alone (--extract-lrc). A music file beside a lyric file of the same name, such as
// "song.mp3" beside "song.lrc", is left to the lyric file.
enum class Walk { lyricFiles, lyricAndMusicFiles, musicFiles };

// Called with a folder that cannot be read and the system's error number.
using UnreadableFolder = std::function<void(const std::filesystem::path &folder, int error)>;

// Called with a music file that a walk left to the lyric file of the same name beside it.
using ShadowedMusicFile =
    std::function<void(const std::filesystem::path &music, const std::filesystem::path &lyric)>;

// The lyric files of `directory` in name order, and with Depth::subfolders those of its
// subdirectories; the music files too, or instead, as `walk` says. Links to files are followed,
// links to directories are not, so that a link cannot lead the walk round in a circle. Entries
// that cannot be examined, such as a link that leads nowhere, are kept: reading them tells the
// user what is wrong with them.
[[nodiscard]] std::vector<std::filesystem::path>
lyricFilesIn(const std::filesystem::path &directory, Depth depth,
             const UnreadableFolder &unreadable, Walk walk = Walk::lyricFiles,
             const ShadowedMusicFile &shadowed = {});

// What the expander tells of the paths that give no source.
struct ExpansionListener
{
    // A path that cannot be examined at all, with the system's error number. Without it, such a
    // path is kept as a file, whose reading then tells what is wrong with it in its turn.
    std::function<void(const std::filesystem::path &path, int error)> unreadablePath;
    // A folder, named or met below one, that cannot be read.
    UnreadableFolder unreadableFolder;
    // A folder that holds no lyric file (and could be read); none of the files its walk takes.
    std::function<void(const std::filesystem::path &folder)> emptyFolder;
    // A music file that a walk left to the lyric file of the same name beside it.
    ShadowedMusicFile shadowed {};
};

// The sources that the paths of a command line stand for, in their order: each name of standard
// input (isStandardInputPath) is standard input, as often as it is given (lrc2txt refuses more
// than one), a folder gives its lyric files (with Depth::subfolders those below it too; music
// files as Walk says, read as music files whatever their first bytes), and anything else is a
// file, read as it is. A file named twice, by the same path or through a folder,
// is taken once, where it was named first.
class Sources
{
public:
    Sources(Depth depth, ExpansionListener listener, Walk walk = Walk::lyricFiles)
        : depth_(depth), walk_(walk), listener_(std::move(listener))
    { }

    void add(const std::filesystem::path &path);
    void add(std::span<const std::string> paths)
    {
        for (const std::string &path : paths)
            add(std::filesystem::path(path));
    }

    [[nodiscard]] const std::vector<Source> &sources() const { return sources_; }
    [[nodiscard]] std::vector<Source> take() { return std::move(sources_); }
    // The files of the sources, as the file system knows them: a result must not replace one.
    [[nodiscard]] const std::set<FileId> &fileIds() const { return ids_; }

private:
    void addFile(std::filesystem::path path, bool musicByName = false);

    Depth depth_;
    Walk walk_;
    ExpansionListener listener_;
    std::vector<Source> sources_;
    std::set<FileId> ids_;
};

} // namespace quillamy::road
