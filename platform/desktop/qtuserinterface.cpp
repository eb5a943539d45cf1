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

QMessageBox::Icon messageboxicon(Icon icon)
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

std::optional<QString> Qtuserinterface::askopenfile(QWidget *parent, const QStringList &filters)
{
    return chosen(QFileDialog::getOpenFileName(parent, {}, {}, filters.join(QStringLiteral(";;"))));
}

std::optional<QString> Qtuserinterface::asksavefile(QWidget *parent, QStringView proposedpath)
{
    // The generate command replaces an existing file without asking.
    return chosen(QFileDialog::getSaveFileName(parent, {}, proposedpath.toString(), {}, nullptr,
                                               QFileDialog::DontConfirmOverwrite));
}

std::optional<QString> Qtuserinterface::askdirectory(QWidget *parent, QStringView startdirectory)
{
    return chosen(QFileDialog::getExistingDirectory(parent, {}, startdirectory.toString()));
}

void Qtuserinterface::showmessage(QWidget *parent, const Message &message)
{
    QMessageBox box(messageboxicon(message.icon), message.caption, message.text, QMessageBox::Ok,
                    parent);
    box.exec();
}

bool Qtuserinterface::openurl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace quillamy::desktop
