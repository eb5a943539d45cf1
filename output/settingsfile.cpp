#include "output/settingsfile.h"

#include "conversion/workspace.h"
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

std::u16string firstLine(const std::u16string &text)
{
    std::u16string_view found;
    bool first = true;
    conversion::forLines(text, [&](std::u16string_view line) {
        if (std::exchange(first, false))
            found = line;
    });
    return std::u16string(found);
}

// Writes `line` and CR LF in `encoding` as the whole file `name` in `directory`, creating the
// directory and its parents when they are missing.
files::Outcome<void> writeLine(const std::filesystem::path &directory,
                               const std::filesystem::path &name, std::u16string_view line,
                               files::Encoding encoding)
{
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
        return files::failWith(error.value());
    std::u16string text(line);
    text.append(u"\r\n");
    return files::writeFile(directory / name, files::encodeText(text, encoding));
}

} // namespace

bool hasLineBreak(std::u16string_view defaultdir)
{
    return defaultdir.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::optional<std::u16string> SettingsFile::readDefaultDir() const
{
    const files::Outcome<std::string> bytes = files::readFileStart(path(), maxLineBytes + 1);
    if (!bytes)
        return std::nullopt;
    const std::string_view start(*bytes);
    const std::size_t lineEnd = start.find_first_of("\r\n");
    // A first line longer than any folder's name is no folder's name.
    if (lineEnd == std::string_view::npos && start.size() > maxLineBytes)
        return std::nullopt;
    std::u16string line = files::decodeText(start.substr(0, std::min(lineEnd, start.size())),
                                            files::Encoding::gb18030);
    // A relative folder would follow the working directory of the moment.
    if (line.empty() || line.front() != u'/')
        return std::nullopt;
    return line;
}

files::Outcome<void> SettingsFile::writeDefaultDir(std::u16string_view defaultdir) const
{
    if (hasLineBreak(defaultdir))
        return files::fail("目录名中有换行符，无法保存在只有一行的设置文件中");
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error)
        return files::failWith(error.value());
    std::u16string line(defaultdir);
    line.append(u"\r\n");
    // A settings file that could not be read is replaced by one that can.
    return files::writeFile(path(), files::encodeText(line, files::Encoding::gb18030),
                            files::Permissions::keptReadable);
}

std::filesystem::path SettingsFile::lyricFolderPath() const
{
    return directory_ / "lyric folder.dat";
}

files::Outcome<std::u16string> SettingsFile::readLyricFolder() const
{
    const files::Outcome<std::string> bytes =
        files::readFileStart(lyricFolderPath(), maxLineBytes + 1);
    if (!bytes)
        return tl::unexpected(bytes.error());
    return firstLine(files::decodeText(*bytes, files::Encoding::utf8));
}

files::Outcome<void> SettingsFile::writeLyricFolder(std::u16string_view folder) const
{
    return writeLine(directory_, lyricFolderPath().filename(), folder, files::Encoding::utf8);
}

} // namespace quillamy::output
