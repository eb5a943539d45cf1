#pragma once

// Everything the windows ask of the user or of the desktop: file dialogs, the folder picker,
// message boxes, and opening a folder or a web page. The windows hold this interface and never call
// a dialog or a message box themselves, so that tests can hand in a scripted fake.
//
// Paths cross it as the file system names them: the Qt form turns a dialog's text into that name
// and back, once, so that everything below holds one kind of path and a name that is not valid
// UTF-8 still names its file.

#include "platform/files/outcome.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace quillamy::desktop {

enum class Icon {
    none,
    critical, // the stop sign
    exclamation, // the warning sign
};

// A message box: its text, its caption and its icon, with an OK button alone.
struct Message
{
    QString text;
    QString caption;
    Icon icon = Icon::none;

    friend bool operator==(const Message &, const Message &) = default;
};

// A save dialog's answer with file types: the confirmed path, which need not exist, and the type
// chosen, by its place among those offered.
struct SaveAnswer
{
    std::filesystem::path path;
    qsizetype type = 0;

    friend bool operator==(const SaveAnswer &, const SaveAnswer &) = default;
};

// The desktop's verdict on opening a folder or a page: nothing when its program took it, or why
// it could not.
using Opened = std::function<void(const files::Outcome<void> &)>;

class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // The open dialog, starting in `startDirectory` (the desktop's choice when it is empty).
    // `filters` are offered in order, the first chosen at start, each written as
    // "name (*.pattern)". Gives the chosen path, or nothing when the user cancelled.
    [[nodiscard]] virtual std::optional<std::filesystem::path>
    askOpenFile(QWidget *parent, const std::filesystem::path &startDirectory,
                const QStringList &filters) = 0;

    // The save dialog, proposing `proposedPath`. Gives the confirmed path, which need not exist,
    // or nothing when the user cancelled.
    [[nodiscard]] virtual std::optional<std::filesystem::path>
    askSaveFile(QWidget *parent, const std::filesystem::path &proposedPath) = 0;

    // The same dialog offering `types` in order, each written as "name (*.extension)", the first
    // chosen at start. Choosing another type gives the proposed name that type's extension. Gives
    // the confirmed path and the type chosen, or nothing when the user cancelled.
    [[nodiscard]] virtual std::optional<SaveAnswer>
    askSaveFileOfType(QWidget *parent, const std::filesystem::path &proposedPath,
                      const QStringList &types) = 0;

    // A directory chooser starting in `startDirectory`. Gives the chosen directory, or nothing
    // when the user cancelled.
    [[nodiscard]] virtual std::optional<std::filesystem::path>
    askDirectory(QWidget *parent, const std::filesystem::path &startDirectory) = 0;

    // A modal message box; returns when the user has closed it.
    virtual void showMessage(QWidget *parent, const Message &message) = 0;

    // Opens a folder (a file URL) or a web page in the desktop's own program and returns at once;
    // `done` hears the verdict later, from the event loop, unless `parent` is gone by then. The
    // window goes on meanwhile.
    virtual void openUrl(QWidget *parent, const QUrl &url, Opened done) = 0;

protected:
    UserInterface() = default;
    UserInterface(const UserInterface &) = default;
    UserInterface &operator=(const UserInterface &) = default;
};

} // namespace quillamy::desktop
