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

std::optional<std::u16string> SettingsFile::readDefaultDir() const
{
    const files::Outcome<std::string> bytes = files::readFile(path());
    if (!bytes)
        return std::nullopt;
    std::u16string line = firstLine(files::decodeText(*bytes, files::Encoding::gb18030));
    if (line.empty())
        return std::nullopt;
    return line;
}

files::Outcome<void> SettingsFile::writeDefaultDir(std::u16string_view defaultdir) const
{
    return writeLine(directory_, path().filename(), defaultdir, files::Encoding::gb18030);
}

std::filesystem::path SettingsFile::lyricFolderPath() const
{
    return directory_ / "lyric folder.dat";
}

files::Outcome<std::u16string> SettingsFile::readLyricFolder() const
{
    const files::Outcome<std::string> bytes = files::readFile(lyricFolderPath());
    if (!bytes)
        return tl::unexpected(bytes.error());
    return firstLine(files::decodeText(*bytes, files::Encoding::utf8));
}

files::Outcome<void> SettingsFile::writeLyricFolder(std::u16string_view folder) const
{
    return writeLine(directory_, lyricFolderPath().filename(), folder, files::Encoding::utf8);
}

} // namespace quillamy::output
