#pragma once

// The windows' colours, each named once, and the small palette steps the windows share.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace quillamy::windows {

namespace colours {
inline const QColor cream(255, 255, 192); // the main window, the icon's sheet
inline const QColor orange(255, 128, 0); // result text, the label, the show-problems button
inline const QColor red(255, 0, 0); // the exit button, the problem count
inline const QColor white(255, 255, 255); // the generate button at rest
inline const QColor purple(192, 0, 192); // the generate button under the pointer, the icon's note
inline const QColor olive(192, 192, 0); // the credit label
inline const QColor magenta(255, 0, 255); // the credit label's text
inline const QColor rose(255, 192, 192); // the frames
inline const QColor green(0, 255, 0); // the option buttons
inline const QColor grey(224, 224, 224); // the problem window and its list
inline const QColor lightYellow(255, 255, 128); // the problem window's sentence
inline const QColor lightCyan(192, 255, 255); // the problem count
inline const QColor pink(255, 128, 255); // the problem window's OK button
inline const QColor brown(160, 80, 0); // the icon's outline
} // namespace colours

// Gives `widget` its own `colour` for `role`, in every state.
inline void setColour(QWidget *widget, QPalette::ColorRole role, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A filled background, for labels, frames and option buttons that have a colour of their own.
inline void setBackground(QWidget *widget, QColor colour)
{
    setColour(widget, QPalette::Window, colour);
    widget->setAutoFillBackground(true);
}

} // namespace quillamy::windows
