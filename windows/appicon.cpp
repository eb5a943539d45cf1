/*
 * Paints the icon with vector calls on a 64-unit grid, once for each pixel size, and gathers the
 * pictures in one QIcon.
 */
#include "windows/appicon.h"

#include "windows/colours.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace quillamy::windows {

namespace {

QPixmap iconPicture(int size)
{
    QPixmap picture(size, size);
    // A new QPixmap holds undefined pixels, so the area around the sheet must be cleared first.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale too: at size 16 the factor is 0.25, so the 44 by 56 sheet becomes 11 by 14
    // pixels.
    painter.scale(size / 64.0, size / 64.0);

    // The sheet, with three lines of text.
    painter.setPen(QPen(colours::brown, 2));
    painter.setBrush(colours::cream);
    painter.drawRoundedRect(QRectF(10, 4, 44, 56), 4, 4);
    painter.setPen(QPen(colours::orange, 3, Qt::SolidLine, Qt::RoundCap));
    for (const double y : std::array {18.0, 28.0, 38.0})
        painter.drawLine(QPointF(18, y), QPointF(46, y));

    // The note in the lower corner.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours::purple);
    painter.drawEllipse(QPointF(40, 52), 6, 4.5);
    painter.drawRect(QRectF(44, 30, 2.5, 22));
    QPainterPath flag;
    // Starts at the stem's right edge, 44 + 2.5 = 46.5.
    flag.moveTo(46.5, 30);
    flag.cubicTo(52, 33, 56, 36, 54, 43);
    flag.cubicTo(53, 39, 50, 37, 46.5, 37);
    flag.closeSubpath();
    painter.drawPath(flag);
    return picture;
}

} // namespace

// Needs the QApplication to exist, as QPixmap does.
QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : std::array {16, 24, 32, 48, 64, 128})
        icon.addPixmap(iconPicture(size));
    return icon;
}

} // namespace quillamy::windows
