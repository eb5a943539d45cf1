#include "output/settingsfile.h"

#include "conversion/workspace.h"
#include "platform/desktop/paths.h"
#include "platform/files/textcodec.h"

#include <QDir>
#include <QStandardPaths>

#include <system_error>
#include <utility>

namespace quillamy::output {

QString settingsdirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

Settingsfile::Settingsfile(QString directory) : directory_(std::move(directory)) { }

QString Settingsfile::path() const
{
    return QDir(directory_).filePath(QStringLiteral("default path.dat"));
}

std::optional<QString> Settingsfile::readdefaultdir() const
{
    const files::Readresult read = files::readfile(desktop::filesystempath(path()));
    if (!read.ok)
        return std::nullopt;
    const std::u16string text = files::decodetext(read.bytes, files::Encoding::gb18030);
    std::u16string_view firstline;
    bool first = true;
    conversion::forlines(text, [&](std::u16string_view line) {
        if (std::exchange(first, false))
            firstline = line;
    });
    if (firstline.empty())
        return std::nullopt;
    return desktop::qttext(firstline);
}

files::Writeresult Settingsfile::writedefaultdir(const QString &defaultdir) const
{
    std::error_code error;
    std::filesystem::create_directories(desktop::filesystempath(directory_), error);
    if (error)
        return {false, files::describeerror(error.value())};
    const QString line = defaultdir + QStringLiteral("\r\n");
    const QStringView view(line);
    const std::string bytes =
        files::encodetext(std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())),
                          files::Encoding::gb18030);
    return files::writefile(desktop::filesystempath(path()), bytes);
}

} // namespace quillamy::output
