#include "output/settingsfile.h"

#include "conversion/workspace.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <system_error>
#include <utility>

namespace quillamy::output {

SettingsFile::SettingsFile(std::filesystem::path directory) : directory_(std::move(directory)) { }

std::filesystem::path SettingsFile::path() const
{
    return directory_ / "default path.dat";
}

std::optional<std::u16string> SettingsFile::readDefaultDir() const
{
    const files::Outcome<std::string> bytes = files::readFile(path());
    if (!bytes)
        return std::nullopt;
    const std::u16string text = files::decodeText(*bytes, files::Encoding::gb18030);
    std::u16string_view firstLine;
    bool first = true;
    conversion::forLines(text, [&](std::u16string_view line) {
        if (std::exchange(first, false))
            firstLine = line;
    });
    if (firstLine.empty())
        return std::nullopt;
    return std::u16string(firstLine);
}

files::Outcome<void> SettingsFile::writeDefaultDir(std::u16string_view defaultdir) const
{
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error)
        return files::failWith(error.value());
    std::u16string line(defaultdir);
    line.append(u"\r\n");
    return files::writeFile(path(), files::encodeText(line, files::Encoding::gb18030));
}

} // namespace quillamy::output
