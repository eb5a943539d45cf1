#pragma once

// Colours and the small palette steps the windows share.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace quillamy::windows {

// Gives `widget` its own `colour` for `role`, in every state.
inline void setcolour(QWidget *widget, QPalette::ColorRole role, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A filled background, for labels, frames and option buttons that have a colour of their own.
inline void setbackground(QWidget *widget, QColor colour)
{
    setcolour(widget, QPalette::Window, colour);
    widget->setAutoFillBackground(true);
}

} // namespace quillamy::windows
