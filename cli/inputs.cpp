/*
 * Walks a folder, and on request its subfolders, gathering matching paths into one shared list
 * that is sorted once at the end.
 */
#include "cli/inputs.h"

#include "platform/files/textcodec.h"

#include <algorithm>
#include <system_error>

namespace quillamy::cli {

namespace fs = std::filesystem;

bool isLyricFileName(const fs::path &path)
{
    const std::string name = path.filename().string();
    // The length test comes first: for a shorter name the subtraction would wrap and substr would
    // throw.
    return name.size() >= 4 && files::asciiLowercase(name.substr(name.size() - 4)) == ".lrc";
}

namespace {

void gather(const fs::path &directory, Depth depth, const UnreadableFolder &unreadable,
            std::vector<std::string> &found)
{
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry &entry = *entries;
        std::error_code statusError;
        // Follows links, so a linked folder also lands here and is skipped below; a failed look
        // gives false and leaves the name to decide.
        if (entry.is_directory(statusError)) {
            if (depth == Depth::subfolders && !entry.is_symlink(statusError))
                gather(entry.path(), depth, unreadable, found);
            continue;
        }
        if (isLyricFileName(entry.path()))
            found.push_back(entry.path().string());
    }
    // Reached by a failed open or a failed step alike; paths found before it stay in the list.
    if (error)
        unreadable(directory.string(), error.value());
}

} // namespace

std::vector<std::string> lyricFilesIn(const fs::path &directory, Depth depth,
                                      const UnreadableFolder &unreadable)
{
    std::vector<std::string> found;
    gather(directory, depth, unreadable, found);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace quillamy::cli
