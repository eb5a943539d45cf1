#pragma once

// What the window tests share: a main window on a scripted user interface, lyric files and
// settings in a temporary directory, the controls by their designer names, and the problem window
// among the top-level windows.

#include "output/settingsfile.h"
#include "platform/desktop/paths.h"
#include "tests/support/files.h"
#include "tests/support/scripteduserinterface.h"
#include "windows/form1.h"
#include "windows/widgets/textpane.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>

namespace quillamy::test {

// A dialog's answer for the path that a test holds as Qt shows it, or a cancel.
inline Answer answer(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    return desktop::filesystemPath(*path);
}

// A path as Qt shows it, to compare with the paths a test holds.
inline QString shownPath(const std::filesystem::path &path)
{
    return desktop::qtPath(path);
}

// The bytes of a path's name, to compare names that are not valid UTF-8.
inline QByteArray nameBytes(const std::filesystem::path &path)
{
    return QByteArray::fromStdString(path.native());
}

// Writes `bytes` as the file `name` in `directory` and gives its path.
inline QString writeLyric(const QTemporaryDir &directory, const QString &name,
                          const QByteArray &bytes)
{
    const QString path = QDir(directory.path()).filePath(name);
    writeBytes(path, bytes);
    return path;
}

// What every window test holds: a temporary directory for its lyric files and settings, a scripted
// user interface and the main window on it. Each window opened gets a settings folder of its own,
// so that a test starts without a settings file and never touches the user's.
class WindowFixture
{
protected:
    QTemporaryDir directory;
    std::unique_ptr<ScriptedUserInterface> ui;
    std::unique_ptr<windows::Form1> form;

    // A new main window on a new scripted user interface, shown; false when the window system
    // never exposed it.
    [[nodiscard]] bool openForm()
    {
        static int opened = 0;
        settingsFolder_ =
            QDir(directory.path()).filePath(QStringLiteral("config%1/Quillamy").arg(++opened));
        ui = std::make_unique<ScriptedUserInterface>();
        form = std::make_unique<windows::Form1>(*ui, settings());
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // A new main window on a new scripted user interface, shown, in the settings folder of the
    // window opened last: the program started again by the same user. False as for openForm.
    [[nodiscard]] bool reopenForm()
    {
        closeForm();
        ui = std::make_unique<ScriptedUserInterface>();
        form = std::make_unique<windows::Form1>(*ui, settings());
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // Closes the window that openForm opened, and lets go of the windows it leaves behind, as the
    // event loop would.
    void closeForm()
    {
        form.reset();
        ui.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The settings folder of the window opened last.
    [[nodiscard]] const QString &settingsFolder() const { return settingsFolder_; }
    [[nodiscard]] output::SettingsFile settings() const
    {
        return output::SettingsFile(filePath(settingsFolder_));
    }

    // Writes `bytes` as the file `name` in the test's directory and gives its path.
    [[nodiscard]] QString writeLyric(const QString &name, const QByteArray &bytes) const
    {
        return test::writeLyric(directory, name, bytes);
    }

private:
    QString settingsFolder_;
};

// A lyric file of `count` body lines, each with one malformed time tag: one problem per line.
inline QByteArray badLyric(int count)
{
    QByteArray bytes = "[ti:bad]\r\n";
    for (int line = 1; line <= count; ++line)
        bytes += "[aa:bb]x\r\n";
    return bytes;
}

// The problem that the k-th line of `badLyric` gives.
inline QString badTagProblem(int line)
{
    return QStringLiteral("正文第%1行第1个时间标记[aa:bb]格式有误，在该时间点不予显示！").arg(line);
}

template<typename Widget = QPushButton> Widget *control(const QWidget *window, const char *name)
{
    auto *found = window->findChild<Widget *>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("no control %s", name);
    return found;
}

inline windows::TextPane *pane(const QWidget *window, const char *name)
{
    return control<windows::TextPane>(window, name);
}

// The problem window while it is shown, or null.
inline QWidget *shownProblemWindow()
{
    QWidget *shown = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("wrongfrm") && window->isVisible()) {
            if (shown != nullptr)
                qFatal("two problem windows are shown");
            shown = window;
        }
    }
    return shown;
}

inline QStringList lines(const QString &text)
{
    QStringList split = text.split(QStringLiteral("\r\n"));
    if (!split.isEmpty() && split.back().isEmpty())
        split.pop_back();
    return split;
}

// The captions of a menu's actions, separators as "-" and submenus as "caption>".
inline QStringList menuCaptions(const QMenu *menu)
{
    QStringList shown;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            shown << QStringLiteral("-");
        else
            shown << action->text() + (action->menu() != nullptr ? QStringLiteral(">") : QString());
    }
    return shown;
}

// What the context menu of the pane `name` of `window` offers, as a right click opens it, and in
// `submenu` the captions of its submenu `submenuCaption`.
inline QStringList contextMenuOf(QWidget *window, const char *name,
                                 const QString &submenuCaption = {}, QStringList *submenu = nullptr)
{
    windows::TextPane *target = pane(window, name);
    QStringList shown;
    QTimer::singleShot(0, window, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        shown = menuCaptions(menu);
        for (const QAction *action : menu->actions()) {
            if (action->menu() != nullptr && submenu != nullptr && action->text() == submenuCaption)
                *submenu = menuCaptions(action->menu());
        }
        menu->close();
    });
    const QPoint inside = target->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside,
                            target->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(target->viewport(), &event);
    return shown;
}

} // namespace quillamy::test
