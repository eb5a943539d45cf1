#include "output/settingsfile.h"

#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace quillamy::output {

SettingsFile::SettingsFile(std::filesystem::path directory) : directory_(std::move(directory)) { }

std::filesystem::path SettingsFile::path() const
{
    return directory_ / "default path.dat";
}

namespace {

// The first line of the file at `path` in `encoding`, read from its start only: empty for a file
// without one, or whose first line is longer than any folder's name.
files::Outcome<std::u16string> readFirstLine(const std::filesystem::path &path,
                                             files::Encoding encoding)
{
    return files::readFileStart(path, SettingsFile::maxLineBytes + 1)
        .map([encoding](const std::string &bytes) {
            const std::string_view start(bytes);
            const std::size_t lineEnd = start.find_first_of("\r\n");
            if (lineEnd == std::string_view::npos && start.size() > SettingsFile::maxLineBytes)
                return std::u16string();
            return files::decodeText(start.substr(0, std::min(lineEnd, start.size())), encoding);
        });
}

// Writes `line` and CR LF in `encoding` as the whole file `path`, creating its folder and the
// folder's parents when they are missing.
files::Outcome<void> writeLine(const std::filesystem::path &path, std::u16string_view line,
                               files::Encoding encoding,
                               files::Permissions permissions = files::Permissions::kept)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return files::failWith(error.value());
    std::u16string text(line);
    text.append(u"\r\n");
    return files::writeFile(path, files::encodeText(text, encoding), permissions);
}

} // namespace

bool hasLineBreak(std::u16string_view defaultdir)
{
    return defaultdir.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::optional<std::u16string> SettingsFile::readDefaultDir() const
{
    files::Outcome<std::u16string> line = readFirstLine(path(), files::Encoding::gb18030);
    // A relative folder would follow the working directory of the moment.
    if (!line || line->empty() || line->front() != u'/')
        return std::nullopt;
    return std::move(*line);
}

files::Outcome<void> SettingsFile::writeDefaultDir(std::u16string_view defaultdir) const
{
    if (hasLineBreak(defaultdir))
        return files::fail("目录名中有换行符，无法保存在只有一行的设置文件中");
    // A settings file that could not be read is replaced by one that can.
    return writeLine(path(), defaultdir, files::Encoding::gb18030,
                     files::Permissions::keptReadable);
}

std::filesystem::path SettingsFile::lyricFolderPath() const
{
    return directory_ / "lyric folder.dat";
}

files::Outcome<std::u16string> SettingsFile::readLyricFolder() const
{
    return readFirstLine(lyricFolderPath(), files::Encoding::utf8);
}

files::Outcome<void> SettingsFile::writeLyricFolder(std::u16string_view folder) const
{
    return writeLine(lyricFolderPath(), folder, files::Encoding::utf8);
}

} // namespace quillamy::output
