// Drives the real main window through one use (load a lyric file, convert it) and saves pictures
// of the main window, the summary message box and the problem window.
//
//   screenshot LYRICFILE DIRECTORY

#include "platform/desktop/qtuserinterface.h"
#include "windows/form1.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextStream>

#include <cstdio>

namespace {

using quillamy::desktop::Message;

// The desktop, except that the open dialog answers with the lyric file and a message box is
// photographed and closed instead of waiting for the user.
class Scriptedrun final : public quillamy::desktop::Qtuserinterface
{
public:
    Scriptedrun(QString lyric, QDir directory) : lyric_(std::move(lyric)), directory_(directory) { }

    std::optional<QString> askopenfile(QWidget *, const QStringList &) override { return lyric_; }

    void showmessage(QWidget *parent, const Message &message) override
    {
        QMessageBox box(QMessageBox::Warning, message.caption, message.text, QMessageBox::Ok,
                        parent);
        if (message.icon == quillamy::desktop::Icon::critical)
            box.setIcon(QMessageBox::Critical);
        box.show();
        QApplication::processEvents();
        save(box, "message.png");
        QTextStream(stdout) << message.caption << ": " << message.text << Qt::endl;
    }

    void save(QWidget &widget, const char *name) const
    {
        const QString path = directory_.filePath(QString::fromLatin1(name));
        if (!widget.grab().save(path))
            QTextStream(stderr) << "cannot write " << path << Qt::endl;
        else
            QTextStream(stdout) << path << Qt::endl;
    }

private:
    QString lyric_;
    QDir directory_;
};

void click(QWidget &window, const char *name)
{
    window.findChild<QPushButton *>(QString::fromLatin1(name))->click();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc != 3) {
        std::fputs("usage: screenshot LYRICFILE DIRECTORY\n", stderr);
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[2]));
    Scriptedrun run(QString::fromLocal8Bit(argv[1]), directory);

    quillamy::windows::Form1 form1(run);
    form1.show();
    QApplication::processEvents();
    click(form1, "Command1");
    run.save(form1, "loaded.png");
    click(form1, "Command2");
    run.save(form1, "form1.png");
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("wrongfrm") && window->isVisible())
            run.save(*window, "wrongfrm.png");
    }
    return 0;
}
