// The desktop program: the main window on the real desktop. An optional argument names a lyric
// file to load at start, as the load button loads the file its dialog gives.

#include "app/startup.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/qtuserinterface.h"
#include "platform/desktop/translations.h"
#include "version.h"
#include "windows/form1.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include <filesystem>

int main(int argc, char *argv[])
{
    using namespace quillamy;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillamy"));
    QApplication::setApplicationVersion(QString::fromLatin1(version));
    // The coloured button faces need a style that paints buttons in their palette's colour.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    desktop::installQtTranslation(&application);

    desktop::QtUserInterface userInterface;
    windows::Form1 form1(userInterface, output::SettingsFile(desktop::settingsDirectory()));
    form1.show();

    // The arguments as the system gave them, less Qt's own options, so that a file name that is
    // not valid UTF-8 still names its file.
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << desktop::qtPath(std::filesystem::path(argv[k]));
    if (const std::optional<QString> path = app::startLyric(arguments))
        QTimer::singleShot(0, &form1, [&form1, path] { form1.loadLyric(*path); });
    return QApplication::exec();
}
