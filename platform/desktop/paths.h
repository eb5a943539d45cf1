#pragma once

// Paths and texts across the boundary between Qt and the standard library.

#include <QString>
#include <QStringView>

#include <filesystem>
#include <string>
#include <string_view>

namespace quillamy::desktop {

// The file system's own name for `path`, in the bytes the platform uses for file names.
[[nodiscard]] std::filesystem::path filesystemPath(QStringView path);
// The name the user sees for a file system path. Bytes that are not valid UTF-8 become the lone
// surrogates U+DC80 to U+DCFF, which filesystemPath turns back into them, so that such a name can
// still be opened.
[[nodiscard]] QString qtPath(const std::filesystem::path &path);

// The user's configuration folder for Quillamy, where the settings file lives.
[[nodiscard]] std::filesystem::path settingsDirectory();

[[nodiscard]] inline QStringView qtView(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}
[[nodiscard]] inline QString qtText(std::u16string_view text)
{
    return qtView(text).toString();
}
[[nodiscard]] inline std::u16string_view u16View(QStringView text)
{
    return std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size()));
}
// A UTF-8 text of the standard library, such as a failure's reason.
[[nodiscard]] inline QString qtText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace quillamy::desktop
