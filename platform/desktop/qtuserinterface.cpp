#include "platform/desktop/qtuserinterface.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace quillamy::desktop {

namespace {

// Qt's dialogs give an empty path for a cancel; a confirmed choice is never empty.
std::optional<QString> chosen(QString path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QMessageBox::Icon messageBoxIcon(Icon icon)
{
    switch (icon) {
    case Icon::none:
        return QMessageBox::NoIcon;
    case Icon::critical:
        return QMessageBox::Critical;
    case Icon::exclamation:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

} // namespace

std::optional<QString> QtUserInterface::askOpenFile(QWidget *parent, const QStringList &filters)
{
    return chosen(QFileDialog::getOpenFileName(parent, {}, {}, filters.join(QStringLiteral(";;"))));
}

std::optional<QString> QtUserInterface::askSaveFile(QWidget *parent, QStringView proposedPath)
{
    // The generate command replaces an existing file without asking.
    return chosen(QFileDialog::getSaveFileName(parent, {}, proposedPath.toString(), {}, nullptr,
                                               QFileDialog::DontConfirmOverwrite));
}

std::optional<QString> QtUserInterface::askDirectory(QWidget *parent, QStringView startDirectory)
{
    return chosen(QFileDialog::getExistingDirectory(parent, {}, startDirectory.toString()));
}

void QtUserInterface::showMessage(QWidget *parent, const Message &message)
{
    QMessageBox box(messageBoxIcon(message.icon), message.caption, message.text, QMessageBox::Ok,
                    parent);
    box.exec();
}

bool QtUserInterface::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace quillamy::desktop
