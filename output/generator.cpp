/*
 * Writes the converted lyrics to a TXT file and looks after the default folder such files go to. A
 * command first settles that folder, from the settings or by asking, then derives the file name
 * from the lyric's path, asks for a save path unless both defaults apply, and writes. The steps
 * pass their results through members, not return values, so their order matters. Failures and
 * cancellations are shown to the user as messages where they are detected.
 */
#include "output/generator.h"

#include "conversion/workspace.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/userinterface.h"
#include "platform/files/resultfile.h"
#include "platform/files/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

namespace quillamy::output {

using desktop::Icon;
using desktop::Message;

// The placeholder stands only for an absent value; a stored but empty string would show nothing
// after the prefix.
QString directorycaption(const std::optional<QString> &defaultdir)
{
    return QStringLiteral("TXT文件将生成在") +
        defaultdir.value_or(QStringLiteral("（暂未指定！）"));
}

Generator::Generator(desktop::Userinterface &userinterface, QWidget *parent, Settingsfile settings)
    : userinterface_(userinterface), parent_(parent), settings_(std::move(settings))
{ }

void Generator::tell(const Message &message)
{
    userinterface_.showmessage(parent_, message);
}

void Generator::generate(const QString &lrcpath, const conversion::Workspace &workspace,
                         Directoryoption directory, Nameoption name)
{
    if (!defaultdirectorystep())
        return;
    getbasename(lrcpath);
    // The branch for both defaults never calls asksavepath, so a cancel left from an earlier
    // command would otherwise be reported after a successful write.
    savecancel_ = false;
    if (directory == Directoryoption::defaultdirectory && name == Nameoption::lyricname) {
        if (!writeresult(QDir(defaultdir_).filePath(basename_ + QStringLiteral(".txt")), workspace))
            return;
    } else {
        asksavepath();
        // The cancel test must come first: asksavepath leaves savepath_ untouched on cancel, so it
        // may still hold an earlier command's path. A failed write has already been reported by
        // writeresult, hence the bare return.
        if (!savecancel_ && !writeresult(savepath_, workspace))
            return;
    }
    if (savecancel_) {
        tell({QStringLiteral("用户放弃写入"), QStringLiteral("放弃提示"), Icon::none});
        return;
    }
    tell({QStringLiteral("恭喜，成功写入TXT！"), QStringLiteral("成功提示"), Icon::none});
}

// Returns true once defaultdir_ can be used by this command, and false only when the user cancels
// the folder dialog. A stored folder is taken without checking that it still exists.
bool Generator::defaultdirectorystep()
{
    if (const std::optional<QString> stored = settings_.readdefaultdir()) {
        defaultdir_ = *stored;
        return true;
    }
    tell({QStringLiteral("您还未设置默认保存目录，请设置"), QStringLiteral("设置默认目录"),
          Icon::none});
    for (;;) {
        askdefaultdir();
        if (dircancel_) {
            tell(
                {QStringLiteral("用户放弃定义默认路径！"), QStringLiteral("空值"), Icon::critical});
            return false;
        }
        // An empty choice fails this test too, so the dialog comes back until an existing path is
        // chosen or the user cancels.
        if (QFileInfo::exists(defaultdir_))
            break;
        tell({QStringLiteral("重新录入！"), QStringLiteral("错误"), Icon::exclamation});
    }
    const files::Writeresult written = settings_.writedefaultdir(defaultdir_);
    if (!written.ok) {
        // The directory still serves this command; the next one asks for it again, and the
        // label keeps showing what is stored.
        tell({QStringLiteral("默认目录无法保存到设置文件：\n%1\n原因：%2")
                  .arg(settings_.path(), QString::fromStdString(written.reason)),
              QStringLiteral("错误"), Icon::critical});
        return true;
    }
    // Reached only after the folder was stored, so the label follows the settings.
    if (onlabel1caption)
        onlabel1caption(directorycaption(defaultdir_));
    return true;
}

void Generator::askdefaultdir()
{
    const std::optional<QString> chosen = userinterface_.askdirectory(parent_, QDir::homePath());
    if (!chosen) {
        dircancel_ = true;
        return;
    }
    defaultdir_ = *chosen;
    dircancel_ = false;
}

void Generator::getbasename(const QString &path)
{
    basename_ = QString::fromStdString(files::getbasename(path.toStdString()));
}

void Generator::asksavepath()
{
    // Needs defaultdir_ and basename_ set beforehand: "/home/u" and "song" suggest
    // "/home/u/song.txt".
    const std::optional<QString> chosen = userinterface_.asksavefile(
        parent_, QDir(defaultdir_).filePath(basename_ + QStringLiteral(".txt")));
    // A confirmation without a path names nothing to write: it counts as a cancel.
    if (!chosen || chosen->isEmpty()) {
        savecancel_ = true;
        return;
    }
    savepath_ = *chosen;
    savecancel_ = false;
}

QString Generator::label1caption()
{
    const std::optional<QString> stored = settings_.readdefaultdir();
    if (stored)
        defaultdir_ = *stored;
    // Built from the stored value, not defaultdir_, which may hold a folder that could not be
    // saved.
    return directorycaption(stored);
}

void Generator::label1click()
{
    const std::optional<QString> stored = settings_.readdefaultdir();
    if (!stored) {
        tell({QStringLiteral("目录未指定！！！"), QStringLiteral("错误"), Icon::critical});
        return;
    }
    defaultdir_ = *stored;
    // The desktop's file manager is started without waiting for it, so a folder that has gone
    // would go unreported: it is looked for first.
    if (!QFileInfo(defaultdir_).isDir()) {
        tell({QStringLiteral("无法打开目录：\n%1\n原因：%2")
                  .arg(defaultdir_,
                       QString::fromStdString(files::describeerror(
                           QFileInfo::exists(defaultdir_) ? ENOTDIR : ENOENT))),
              QStringLiteral("错误"), Icon::critical});
        return;
    }
    if (!userinterface_.openurl(QUrl::fromLocalFile(defaultdir_))) {
        tell({QStringLiteral("无法打开目录：\n%1\n原因：没有找到能打开它的程序").arg(defaultdir_),
              QStringLiteral("错误"), Icon::critical});
    }
}

// defaultdir_ is kept, as it belongs to the settings rather than to one lyric.
void Generator::resetall()
{
    basename_.clear();
    savepath_.clear();
}

bool Generator::writeresult(const QString &path, const conversion::Workspace &workspace)
{
    const files::Writeresult written =
        files::writefile(desktop::filesystempath(path), files::resultfilebytes(workspace));
    if (!written.ok) {
        tell({QStringLiteral("无法写入文件：\n%1\n原因：%2")
                  .arg(path, QString::fromStdString(written.reason)),
              QStringLiteral("写入失败"), Icon::critical});
    }
    return written.ok;
}

} // namespace quillamy::output
