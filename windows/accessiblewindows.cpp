#include "windows/accessiblewindows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quillamy::windows {

namespace {

QAccessibleInterface *windowFactory(const QString &className, QObject *object)
{
    // Form1 and wrongfrm are plain widgets to Qt's meta-object system: they are known by their
    // names.
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr || !widget->isWindow() || className != QStringLiteral("QWidget"))
        return nullptr;
    if (widget->objectName() != QStringLiteral("Form1") &&
        widget->objectName() != QStringLiteral("wrongfrm"))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void installAccessibleWindows()
{
    static const bool installed = [] {
        QAccessible::installFactory(&windowFactory);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace quillamy::windows
