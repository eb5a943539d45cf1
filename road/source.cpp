#include "road/source.h"

#include "platform/files/textcodec.h"

#include <algorithm>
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
    const fs::path normal = path.lexically_normal();
    return normal == "/dev/stdin" || normal == "/dev/fd/0" || normal == "/proc/self/fd/0";
}

bool isLyricFileName(const fs::path &path)
{
    const std::string name = path.filename().string();
    return name.size() >= 4 && files::asciiLowercase(name.substr(name.size() - 4)) == ".lrc";
}

namespace {

void gather(const fs::path &directory, Depth depth, const UnreadableFolder &unreadable,
            std::vector<fs::path> &found)
{
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry &entry = *entries;
        std::error_code statusError;
        if (entry.is_directory(statusError)) {
            if (depth == Depth::subfolders && !entry.is_symlink(statusError))
                gather(entry.path(), depth, unreadable, found);
            continue;
        }
        if (isLyricFileName(entry.path()))
            found.push_back(entry.path());
    }
    if (error && unreadable)
        unreadable(directory, error.value());
}

} // namespace

std::vector<fs::path> lyricFilesIn(const fs::path &directory, Depth depth,
                                   const UnreadableFolder &unreadable)
{
    std::vector<fs::path> found;
    gather(directory, depth, unreadable, found);
    // In the order of the names' bytes, as a listing in the C locale shows them.
    std::sort(found.begin(), found.end(), [](const fs::path &left, const fs::path &right) {
        return left.native() < right.native();
    });
    return found;
}

void Sources::add(const fs::path &path)
{
    // The path of standard input is standard input, not a file beside which to write.
    if (isStandardInputPath(path)) {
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
    bool readable = true;
    const std::vector<fs::path> found =
        lyricFilesIn(path, depth_, [this, &readable](const fs::path &folder, int reason) {
            readable = false;
            if (listener_.unreadableFolder)
                listener_.unreadableFolder(folder, reason);
        });
    if (found.empty() && readable) {
        if (listener_.emptyFolder)
            listener_.emptyFolder(path);
        return;
    }
    for (const fs::path &file : found)
        addFile(file);
}

void Sources::addFile(fs::path path)
{
    const std::optional<FileId> id = fileId(path);
    if (id && !ids_.insert(*id).second)
        return;
    sources_.push_back(Source::file(std::move(path)));
}

} // namespace quillamy::road
