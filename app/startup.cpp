#include "app/startup.h"

#include "platform/desktop/paths.h"

#include <QFileInfo>

namespace quillamy::app {

std::optional<std::filesystem::path> startLyric(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QString &given = arguments.at(1);
    if (given.isEmpty())
        return std::filesystem::path();
    // The name leaves Qt here: the arguments hold it as qtPath wrote it.
    return desktop::filesystemPath(QFileInfo(given).absoluteFilePath());
}

} // namespace quillamy::app
