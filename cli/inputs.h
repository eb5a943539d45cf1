#pragma once

// Which files a path on lrc2txt's command line stands for, converting and checking alike.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quillamy::cli {

// A name ending in ".lrc" in any case; a file named ".lrc" alone is a lyric file too.
[[nodiscard]] bool isLyricFileName(const std::filesystem::path &path);

enum class Depth { folderOnly, subfolders };

// Called with a folder that cannot be read and the system's error number.
using UnreadableFolder = std::function<void(const std::string &folder, int error)>;

// The lyric files of `directory` in name order, and with Depth::subfolders those of its
// subdirectories. Links to files are followed, links to directories are not, so that a link
// cannot lead the walk round in a circle. Entries that cannot be examined, such as a link that
// leads nowhere, are kept: reading them tells the user what is wrong with them.
[[nodiscard]] std::vector<std::string> lyricFilesIn(const std::filesystem::path &directory,
                                                    Depth depth,
                                                    const UnreadableFolder &unreadable);

} // namespace quillamy::cli
