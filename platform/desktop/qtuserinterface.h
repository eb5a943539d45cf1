#pragma once

// The user interface on the real desktop: Qt's file dialogs and message boxes, and the desktop's
// opener program for folders and web pages.

#include "platform/desktop/userinterface.h"

#include <QProcess>

namespace quillamy::desktop {

// The verdict on an opener that has ended: success for exit status 0, else why it failed, in the
// user's words, naming `program` and its exit status.
[[nodiscard]] files::Outcome<void> openerVerdict(QStringView program, QProcess::ExitStatus status,
                                                 int exitCode);
// The verdict on an opener that could not be started.
[[nodiscard]] files::Outcome<void> openerNotStarted(QStringView program);

class QtUserInterface : public UserInterface
{
public:
    // Opens folders and pages with `opener` (xdg-open, the freedesktop.org opener, which hands a
    // URL to the desktop's own choice of program, through the desktop portal where there is one),
    // given the URL as its one argument.
    explicit QtUserInterface(QString opener = QStringLiteral("xdg-open"));

    [[nodiscard]] std::optional<std::filesystem::path>
    askOpenFile(QWidget *parent, const std::filesystem::path &startDirectory,
                const QStringList &filters) override;
    [[nodiscard]] std::optional<std::filesystem::path>
    askSaveFile(QWidget *parent, const std::filesystem::path &proposedPath) override;
    [[nodiscard]] std::optional<SaveAnswer>
    askSaveFileOfType(QWidget *parent, const std::filesystem::path &proposedPath,
                      const QStringList &types) override;
    [[nodiscard]] std::optional<std::filesystem::path>
    askDirectory(QWidget *parent, const std::filesystem::path &startDirectory) override;
    void showMessage(QWidget *parent, const Message &message) override;
    void openUrl(QWidget *parent, const QUrl &url, Opened done) override;

private:
    QString opener_;
};

} // namespace quillamy::desktop
