#include "windows/buttonface.h"

#include "windows/colours.h"
#include "windows/framestyle.h"

#include <QPushButton>

namespace quillamy::windows {

namespace {

QString rgb(QColor colour)
{
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

} // namespace

void setFace(QPushButton *button, QColor colour)
{
    // The pointer's movements over the generate button ask for its face again and again: the
    // style sheet, whose change lays the button out anew, is set only when the colour changes.
    const QString sheet =
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; }"
                       "QPushButton:focus { border: 2px solid rgb(0, 0, 0); }"
                       "QPushButton:pressed { background-color: %3; border: 2px inset %2; }")
            .arg(rgb(colour), rgb(colour.darker(200)), rgb(colour.darker(125)));
    setColour(button, QPalette::Button, colour);
    if (button->styleSheet() == sheet)
        return;
    // A style sheet set anew resolves a font that the button only inherits from the
    // application's rather than its window's: the button keeps the one it shows as its own.
    if (!button->testAttribute(Qt::WA_SetFont))
        button->setFont(button->font());
    // The first face gives the button the style beneath its style sheet that keeps the face's
    // colour while the keyboard's focus is on it.
    if (button->styleSheet().isEmpty())
        keepFaceWhenFocused(button);
    button->setStyleSheet(sheet);
}

} // namespace quillamy::windows
