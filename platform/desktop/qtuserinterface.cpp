#include "platform/desktop/qtuserinterface.h"

#include "platform/desktop/dialoglocale.h"
#include "platform/desktop/paths.h"

#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <memory>

namespace quillamy::desktop {

namespace {

// Qt's dialogs give an empty path for a cancel; a confirmed choice is never empty. The name the
// dialog shows becomes the file system's own here, and nowhere else.
std::optional<std::filesystem::path> chosen(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return filesystemPath(path);
}

// The first path a file dialog confirmed, or nothing for a cancel.
std::optional<std::filesystem::path> confirmed(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return chosen(dialog.selectedFiles().front());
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

tl::unexpected<files::Failure> failure(const QString &reason)
{
    return files::fail(reason.toStdString());
}

} // namespace

files::Outcome<void> openerVerdict(QStringView program, QProcess::ExitStatus status, int exitCode)
{
    const QString name = program.toString();
    if (status == QProcess::CrashExit)
        return failure(QStringLiteral("%1 意外终止").arg(name));
    // xdg-open's exit statuses, as its manual gives them.
    switch (exitCode) {
    case 0:
        return {};
    case 1:
        return failure(QStringLiteral("%1 不接受这个地址（退出状态 1）").arg(name));
    case 2:
        return failure(QStringLiteral("文件或目录不存在（%1 退出状态 2）").arg(name));
    case 3:
        return failure(QStringLiteral("没有找到能打开它的程序（%1 退出状态 3）").arg(name));
    case 4:
        return failure(QStringLiteral("打开它的程序没有成功（%1 退出状态 4）").arg(name));
    default:
        return failure(QStringLiteral("%1 以退出状态 %2 结束").arg(name).arg(exitCode));
    }
}

files::Outcome<void> openerNotStarted(QStringView program)
{
    return failure(QStringLiteral("没有找到能打开它的程序（无法启动 %1）").arg(program.toString()));
}

QtUserInterface::QtUserInterface(QString opener) : opener_(std::move(opener)) { }

std::optional<std::filesystem::path>
QtUserInterface::askOpenFile(QWidget *parent, const std::filesystem::path &startDirectory,
                             const QStringList &filters)
{
    QFileDialog dialog(parent, {}, qtPath(startDirectory));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    speakChinese(dialog);
    return confirmed(dialog);
}

std::optional<std::filesystem::path>
QtUserInterface::askSaveFile(QWidget *parent, const std::filesystem::path &proposedPath)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The generate command replaces an existing file without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(qtPath(proposedPath));
    speakChinese(dialog);
    return confirmed(dialog);
}

std::optional<SaveAnswer>
QtUserInterface::askSaveFileOfType(QWidget *parent, const std::filesystem::path &proposedPath,
                                   const QStringList &types)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(types);
    speakChinese(dialog);
    // Qt's own dialog gives the name typed so far the extension of each type the user chooses;
    // a name typed without one stays so, for the caller to complete.
    dialog.selectFile(qtPath(proposedPath));
    const std::optional<std::filesystem::path> path = confirmed(dialog);
    if (!path)
        return std::nullopt;
    return SaveAnswer {*path, std::max<qsizetype>(types.indexOf(dialog.selectedNameFilter()), 0)};
}

std::optional<std::filesystem::path>
QtUserInterface::askDirectory(QWidget *parent, const std::filesystem::path &startDirectory)
{
    QFileDialog dialog(parent, {}, qtPath(startDirectory));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    speakChinese(dialog);
    return confirmed(dialog);
}

void QtUserInterface::showMessage(QWidget *parent, const Message &message)
{
    QMessageBox box(messageBoxIcon(message.icon), message.caption, message.text, QMessageBox::Ok,
                    parent);
    box.setLocale(chineseLocale());
    box.exec();
}

void QtUserInterface::openUrl(QWidget *parent, const QUrl &url, Opened done)
{
    // The opener runs on its own; only its verdict comes back. No shell and no command line:
    // the URL is its one argument, a local folder as its plain path. The process has no parent,
    // so that an opener still running when the program ends (xdg-open waits for a browser it
    // started in some desktops) is left to finish.
    auto *process = new QProcess;
    process->setProgram(opener_);
    process->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);

    // The verdict goes to `done` only while the window that asked is there.
    QObject *listener = parent != nullptr ? static_cast<QObject *>(parent) : process;
    const auto answer = std::make_shared<Opened>(std::move(done));
    const QString program = opener_;
    QObject::connect(process, &QProcess::finished, listener,
                     [answer, program](int exitCode, QProcess::ExitStatus status) {
                         (*answer)(openerVerdict(program, status, exitCode));
                     });
    QObject::connect(process, &QProcess::errorOccurred, listener,
                     [answer, program](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             (*answer)(openerNotStarted(program));
                     });
    // A process that has ended, or never started, goes once the verdict is told.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             process->deleteLater();
                     });
    process->start();
}

} // namespace quillamy::desktop
