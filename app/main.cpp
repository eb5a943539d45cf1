// The desktop program: the main window on the real desktop.

#include "platform/desktop/qtuserinterface.h"
#include "windows/form1.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillamy"));
    QApplication::setApplicationVersion(QStringLiteral("1.6.0"));
    // The coloured button faces need a style that paints buttons in their palette's colour.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    quillamy::desktop::Qtuserinterface userinterface;
    quillamy::windows::Form1 form1(userinterface);
    form1.show();
    return QApplication::exec();
}
