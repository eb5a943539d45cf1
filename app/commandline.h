#pragma once

// What the desktop program is asked to do by its command line: show its help, show its version,
// or start, with a lyric file to load at once or without one. This is decided before any window
// opens, so that --help and --version work without a display.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace quillamy::app {

enum class StartAction { showHelp, showVersion, start, refuse };

struct StartRequest
{
    StartAction action = StartAction::start;
    // With start: the lyric file that the command line names, as startLyric gives it, or nothing.
    std::optional<std::filesystem::path> lyricFile;
    // With refuse: what is wrong, in one line without the program's name.
    QString error;
};

// Reads the arguments, the program's name first. --help wins over --version, and both win over
// a mistake elsewhere on the line, but not over a value given to one of them.
[[nodiscard]] StartRequest readCommandLine(const QStringList &arguments);

[[nodiscard]] QString helpText();
[[nodiscard]] QString versionText();
// The lines that a refused command line prints on standard error.
[[nodiscard]] QString refusalText(const QString &error);

// Whether Qt would find no display to open the window on, before it tries (and then aborts): the
// platform that "-platform" or QT_QPA_PLATFORM names, or by default X11 or Wayland, has none of
// DISPLAY (or "-display") and WAYLAND_DISPLAY that it needs.
[[nodiscard]] bool displayMissing(const QStringList &arguments);
// The arguments without Qt's options that choose the platform and the display, with their values.
[[nodiscard]] QStringList withoutDisplayOptions(const QStringList &arguments);
// The exit status, and the lines on standard error, of a start without a display.
inline constexpr int noDisplayStatus = 3;
[[nodiscard]] QString noDisplayText();

} // namespace quillamy::app
