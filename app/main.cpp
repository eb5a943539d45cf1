// The desktop program: the main window on the real desktop. An optional argument names a lyric
// file to load at start, as the load button loads the file its dialog gives.

#include "app/commandline.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/qtuserinterface.h"
#include "platform/desktop/translations.h"
#include "platform/files/standardstreams.h"
#include "version.h"
#include "windows/form1.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace quillamy;
    files::reserveStandardStreams();
    // --help and --version are answered before Qt looks for a display.
    QStringList given;
    for (int k = 0; k < argc; ++k)
        given.append(QString::fromLocal8Bit(argv[k]));
    if (const app::StartAction asked = app::readCommandLine(given).action;
        asked == app::StartAction::showHelp || asked == app::StartAction::showVersion) {
        print(stdout, asked == app::StartAction::showHelp ? app::helpText() : app::versionText());
        return 0;
    }
    // Without a display Qt would abort with advice about reinstalling: a mistaken line is told
    // as with one, and a good one is told what is missing.
    if (app::displayMissing(given)) {
        const app::StartRequest request = app::readCommandLine(app::withoutDisplayOptions(given));
        if (request.action == app::StartAction::refuse) {
            print(stderr, app::refusalText(request.error));
            return 2;
        }
        print(stderr, app::noDisplayText());
        return app::noDisplayStatus;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillamy"));
    QApplication::setApplicationVersion(QString::fromLatin1(version));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quillamy.Quillamy"));
    // Qt has taken its own options, such as -platform, out of the arguments by now. They are read
    // as the system gave them, so that a file name that is not valid UTF-8 still names its file.
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << desktop::qtPath(std::filesystem::path(argv[k]));
    const app::StartRequest request = app::readCommandLine(arguments);
    if (request.action == app::StartAction::refuse) {
        print(stderr, app::refusalText(request.error));
        return 2;
    }
    // The coloured button faces need a style that paints buttons in their palette's colour.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    desktop::installQtTranslation(&application);

    desktop::QtUserInterface userInterface;
    windows::Form1 form1(userInterface, output::SettingsFile(desktop::settingsDirectory()));
    form1.show();

    if (const std::optional<std::filesystem::path> path = request.lyricFile)
        QTimer::singleShot(0, &form1, [&form1, path] { form1.loadLyric(*path); });
    return QApplication::exec();
}
