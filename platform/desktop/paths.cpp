#include "platform/desktop/paths.h"

#include <QFile>

namespace quillamy::desktop {

std::filesystem::path filesystempath(QStringView path)
{
    return std::filesystem::path(QFile::encodeName(path.toString()).toStdString());
}

} // namespace quillamy::desktop
