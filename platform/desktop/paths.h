#pragma once

// Paths and texts across the boundary between Qt and the standard library.

#include <QString>
#include <QStringView>

#include <filesystem>
#include <string_view>

namespace quillamy::desktop {

// The file system's own name for `path`, in the bytes the platform uses for file names.
[[nodiscard]] std::filesystem::path filesystempath(QStringView path);

[[nodiscard]] inline QStringView qtview(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}
[[nodiscard]] inline QString qttext(std::u16string_view text)
{
    return qtview(text).toString();
}

} // namespace quillamy::desktop
