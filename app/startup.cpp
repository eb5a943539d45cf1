#include "app/startup.h"

#include "platform/desktop/paths.h"

#include <system_error>

namespace quillamy::app {

std::optional<std::filesystem::path> startLyric(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QString &given = arguments.at(1);
    if (given.isEmpty())
        return std::filesystem::path();
    // The name leaves Qt here: the arguments hold it as qtPath wrote it. It is made absolute on
    // the file system's side, where its bytes stay whole; Qt's QFileInfo would take a relative
    // name through its own conversion, which turns bytes that are not UTF-8 into U+FFFD.
    std::error_code failed;
    const std::filesystem::path path = desktop::filesystemPath(given);
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.lexically_normal();
}

} // namespace quillamy::app
