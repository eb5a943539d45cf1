#pragma once

// What the window tests share: a main window on a scripted user interface, lyric files in a
// temporary directory, the controls by their designer names, and the problem window among the
// top-level windows.

#include "tests/support/scripteduserinterface.h"
#include "windows/form1.h"
#include "windows/textpane.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace quillamy::testing {

// A new main window on a new scripted user interface, shown; false when the window system never
// exposed it.
[[nodiscard]] inline bool openform(std::unique_ptr<Scripteduserinterface> &ui,
                                   std::unique_ptr<windows::Form1> &form)
{
    ui = std::make_unique<Scripteduserinterface>();
    form = std::make_unique<windows::Form1>(*ui);
    form->show();
    return QTest::qWaitForWindowExposed(form.get());
}

// Closes the window that openform opened, and lets go of the windows it leaves behind, as the
// event loop would.
inline void closeform(std::unique_ptr<Scripteduserinterface> &ui,
                      std::unique_ptr<windows::Form1> &form)
{
    form.reset();
    ui.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Writes `bytes` as the file `name` in `directory` and gives its path.
inline QString writelyric(const QTemporaryDir &directory, const QString &name,
                          const QByteArray &bytes)
{
    const QString path = QDir(directory.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(path));
    return path;
}

// A lyric file of `count` body lines, each with one malformed time tag: one problem per line.
inline QByteArray badlyric(int count)
{
    QByteArray bytes = "[ti:bad]\r\n";
    for (int line = 1; line <= count; ++line)
        bytes += "[aa:bb]x\r\n";
    return bytes;
}

// The problem that the k-th line of `badlyric` gives.
inline QString badtagproblem(int line)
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

inline windows::Textpane *pane(const QWidget *window, const char *name)
{
    return control<windows::Textpane>(window, name);
}

// The problem window while it is shown, or null.
inline QWidget *shownproblemwindow()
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

} // namespace quillamy::testing
