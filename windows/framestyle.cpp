#include "windows/framestyle.h"

#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

#include <algorithm>

namespace quillamy::windows {

namespace {

class FrameStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_FrameGroupBox)
            return;
        // Where Fusion's frame begins below the title, as Fusion itself finds it; its outline
        // and soft edge take the outer three pixels.
        constexpr int topMargin = 3;
        constexpr int edge = 3;
        const int top = std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                 option->fontMetrics.height()) +
            topMargin;
        const QRect inside = option->rect.adjusted(edge, top + edge, -edge, -edge);
        if (inside.isValid())
            painter->fillRect(inside, option->palette.color(QPalette::Window));
    }
};

class FaceStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // Fusion shows the keyboard's focus by a translucent wash of its highlight over the whole
        // button; the style sheet's black frame shows it instead.
        if (element == PE_FrameFocusRect)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void keepFaceWhenFocused(QPushButton *button)
{
    auto *style = new FaceStyle;
    style->setParent(button);
    button->setStyle(style);
}

void keepFrameColourInside(QGroupBox *frame)
{
    auto *style = new FrameStyle;
    style->setParent(frame);
    frame->setStyle(style);
}

} // namespace quillamy::windows
