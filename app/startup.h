#pragma once

// What the desktop program takes from its command line: the lyric file to load at start.

#include <QStringList>

#include <filesystem>
#include <optional>

namespace quillamy::app {

// The lyric file that the program's one argument names, made absolute and named as the file
// system names it, or nothing without an argument. An empty argument stays empty, for the load
// command to refuse.
[[nodiscard]] std::optional<std::filesystem::path> startLyric(const QStringList &arguments);

} // namespace quillamy::app
