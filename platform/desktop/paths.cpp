#include "platform/desktop/paths.h"

#include <QFile>
#include <QStandardPaths>

namespace quillamy::desktop {

std::filesystem::path filesystemPath(QStringView path)
{
    return std::filesystem::path(QFile::encodeName(path.toString()).toStdString());
}

QString qtPath(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::filesystem::path settingsDirectory()
{
    return filesystemPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

} // namespace quillamy::desktop
