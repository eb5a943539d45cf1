/*
 * Translates between Qt's accessibility interface and a text pane. A factory, registered once,
 * builds an adapter for a pane when Qt asks for one. The adapter stores no text, caret or
 * selection of its own but asks the pane at each call, so it cannot fall out of step with it.
 * Requests that change something go through the pane's select(), which limits the offsets, scrolls
 * and sends the events.
 */
#include "windows/widgets/accessibletextpane.h"

#include "windows/widgets/textpane.h"

#include <QScrollBar>

#include <algorithm>

namespace quillamy::windows {

namespace {

QAccessibleInterface *textPaneFactory(const QString &className, QObject *object)
{
    // A null result tells Qt that this factory does not serve the class, and the search goes on
    // elsewhere.
    if (className != QLatin1String(TextPane::staticMetaObject.className()))
        return nullptr;
    auto *pane = qobject_cast<TextPane *>(object);
    return pane != nullptr ? new AccessibleTextPane(pane) : nullptr;
}

} // namespace

void installAccessibleTextPane()
{
    // The initializer of a local static runs at the first call alone, so later panes add no
    // further factory.
    static const bool installed = [] {
        QAccessible::installFactory(&textPaneFactory);
        return true;
    }();
    static_cast<void>(installed);
}

AccessibleTextPane::AccessibleTextPane(TextPane *pane)
    : QAccessibleWidget(pane, QAccessible::EditableText)
{ }

TextPane *AccessibleTextPane::pane() const
{
    // The constructor takes nothing but a TextPane, so the cast back needs no check.
    return static_cast<TextPane *>(widget());
}

QAccessible::State AccessibleTextPane::state() const
{
    QAccessible::State shown = QAccessibleWidget::state();
    shown.multiLine = true;
    shown.selectableText = true;
    shown.readOnly = pane()->isReadOnly();
    shown.editable = !pane()->isReadOnly();
    return shown;
}

QString AccessibleTextPane::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return pane()->text();
    return QAccessibleWidget::text(kind);
}

void *AccessibleTextPane::interface_cast(QAccessible::InterfaceType type)
{
    // The cast is made here because a void pointer cannot be adjusted later to the second base
    // class.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void AccessibleTextPane::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // Another index or an empty selection leaves both offsets at the 0 set above.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    const qsizetype anchor = pane()->anchor();
    const qsizetype caret = pane()->caret();
    *startOffset = static_cast<int>(std::min(anchor, caret));
    *endOffset = static_cast<int>(std::max(anchor, caret));
}

int AccessibleTextPane::selectionCount() const
{
    return pane()->anchor() != pane()->caret() ? 1 : 0;
}

void AccessibleTextPane::addSelection(int startOffset, int endOffset)
{
    // The pane has one selection; another takes its place.
    setSelection(0, startOffset, endOffset);
}

void AccessibleTextPane::removeSelection(int selectionIndex)
{
    // Anchor and caret meet at the caret, so the selection goes and the caret stays.
    if (selectionIndex == 0)
        pane()->select(pane()->caret(), pane()->caret());
}

void AccessibleTextPane::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        pane()->select(startOffset, endOffset);
}

int AccessibleTextPane::cursorPosition() const
{
    return static_cast<int>(pane()->caret());
}

void AccessibleTextPane::setCursorPosition(int position)
{
    pane()->select(position, position);
}

QString AccessibleTextPane::text(int startOffset, int endOffset) const
{
    const QString &all = pane()->text();
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, all.size());
    // The lower bound is from, so a reversed range is empty: 7 to 3 in ten characters gives 7 to
    // 7.
    const qsizetype to = std::clamp<qsizetype>(endOffset, from, all.size());
    return all.mid(from, to - from);
}

int AccessibleTextPane::characterCount() const
{
    return static_cast<int>(pane()->text().size());
}

QRect AccessibleTextPane::characterRect(int offset) const
{
    const qsizetype position = std::clamp<qsizetype>(offset, 0, pane()->text().size());
    const QRect left = pane()->caretRect(position);
    QRect shown = left;
    // The width reaches to the next caret place: carets at 10 and 18 give pixels 10 to 17. At a
    // line end the next place is no further right on this line, and the caret's own one-pixel
    // width stays.
    if (position < pane()->text().size()) {
        const QRect right = pane()->caretRect(position + 1);
        if (right.top() == left.top() && right.left() > left.left())
            shown.setRight(right.left() - 1);
    }
    return QRect(pane()->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

int AccessibleTextPane::offsetAtPoint(const QPoint &point) const
{
    const QPoint inside = pane()->viewport()->mapFromGlobal(point);
    // A point outside the view has no offset; one inside but beside the text gets the nearest
    // position.
    if (!pane()->viewport()->rect().contains(inside))
        return -1;
    return static_cast<int>(pane()->positionAt(inside));
}

void AccessibleTextPane::scrollToSubstring(int startIndex, int endIndex)
{
    // Scrolling is done by selecting, so the user's former selection is replaced.
    pane()->select(startIndex, endIndex);
}

QString AccessibleTextPane::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The whole text is in one font and colour.
    static_cast<void>(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace quillamy::windows
