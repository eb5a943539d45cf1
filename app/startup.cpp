#include "app/startup.h"

#include <QFileInfo>

namespace quillamy::app {

std::optional<QString> startLyric(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QString &given = arguments.at(1);
    if (given.isEmpty())
        return given;
    return QFileInfo(given).absoluteFilePath();
}

} // namespace quillamy::app
