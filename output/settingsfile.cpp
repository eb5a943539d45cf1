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
    std::u16string firstLine = files::decodeText(start.substr(0, std::min(lineEnd, start.size())),
                                                 files::Encoding::gb18030);
    // A relative folder would follow the working directory of the moment.
    if (firstLine.empty() || firstLine.front() != u'/')
        return std::nullopt;
    return firstLine;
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

} // namespace quillamy::output
