// The desktop program: the main window on the real desktop. An optional argument names a lyric
// file to load at start, as the load button loads the file its dialog gives.

#include "platform/desktop/qtuserinterface.h"
#include "platform/desktop/translations.h"
#include "windows/form1.h"
#include "windows/startup.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillamy"));
    QApplication::setApplicationVersion(QStringLiteral("1.6.0"));
    // The coloured button faces need a style that paints buttons in their palette's colour.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    quillamy::desktop::installqttranslation(&application);

    quillamy::desktop::Qtuserinterface userinterface;
    quillamy::windows::Form1 form1(userinterface);
    form1.show();

    if (const std::optional<QString> path =
            quillamy::windows::startlyric(QApplication::arguments()))
        QTimer::singleShot(0, &form1, [&form1, path] { form1.loadlyric(*path); });
    return QApplication::exec();
}
