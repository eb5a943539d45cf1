// Drives the real main window through one use (load a lyric file, convert it, write the result
// into DIRECTORY/output, chosen as the default output folder) and saves pictures of the main
// window, every message box and the problem window.
//
//   screenshot LYRICFILE DIRECTORY

#include "output/settingsfile.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/qtuserinterface.h"
#include "platform/desktop/translations.h"
#include "windows/form1.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextStream>

#include <cstdio>
#include <filesystem>

namespace {

using quillamy::desktop::Message;

// The desktop, except that the open dialog answers with the lyric file and a message box is
// photographed and closed instead of waiting for the user.
class ScriptedRun final : public quillamy::desktop::QtUserInterface
{
public:
    ScriptedRun(std::filesystem::path lyric, const QDir &directory)
        : lyric_(std::move(lyric)), directory_(directory)
    { }

    std::optional<std::filesystem::path> askOpenFile(QWidget *, const std::filesystem::path &,
                                                     const QStringList &) override
    {
        return lyric_;
    }

    std::optional<std::filesystem::path> askDirectory(QWidget *,
                                                      const std::filesystem::path &) override
    {
        const QString output = directory_.filePath(QStringLiteral("output"));
        QDir().mkpath(output);
        return quillamy::desktop::filesystemPath(output);
    }

    void showMessage(QWidget *parent, const Message &message) override
    {
        QMessageBox box(QMessageBox::Warning, message.caption, message.text, QMessageBox::Ok,
                        parent);
        if (message.icon == quillamy::desktop::Icon::critical)
            box.setIcon(QMessageBox::Critical);
        box.show();
        QApplication::processEvents();
        save(box, qPrintable(QStringLiteral("message-%1.png").arg(++messages_)));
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
    std::filesystem::path lyric_;
    QDir directory_;
    int messages_ = 0;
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
    QApplication::setApplicationName(QStringLiteral("Quillamy"));
    quillamy::desktop::installQtTranslation(&application);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc != 3) {
        std::fputs("usage: screenshot LYRICFILE DIRECTORY\n", stderr);
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[2]));
    // The lyric file as the system names it, whatever its bytes.
    ScriptedRun run(std::filesystem::path(argv[1]), directory);

    // The settings stay with the pictures, away from the user's own.
    quillamy::windows::Form1 form1(run,
                                   quillamy::output::SettingsFile(quillamy::desktop::filesystemPath(
                                       directory.filePath(QStringLiteral("config/Quillamy")))));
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
    // The pointer over the generate button shows the output folder; the button writes there.
    auto *generate = form1.findChild<QPushButton *>(QStringLiteral("Command3"));
    const QPointF centre = QRectF(generate->rect()).center();
    QMouseEvent move(QEvent::MouseMove, centre, generate->mapToGlobal(centre), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(generate, &move);
    click(form1, "Command3");
    run.save(form1, "generated.png");
    return 0;
}
