/*
 * Shows and edits unwrapped text that is held as one UTF-16 string, with a table of line starts
 * and a cache of character widths beside it. A new text, an edit or a new font passes through
 * layoutLines() and then updateScrollBars(), since the caret, painting and hit testing all rely on
 * that table. Typing, pasting and input method commits meet in replaceSelection(); arrow keys and
 * the mouse end in moveCaret(). Anchor and caret bound the selection and are equal when there is
 * none. The scroll bars themselves hold the view's position, in lines down and in pixels across.
 */
#include "windows/widgets/textpane.h"

#include "windows/widgets/accessibletextpane.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <utility>

namespace quillamy::windows {

namespace {

// The blank between the frame and the text, in pixels, on every side.
constexpr int margin = 4;
// One slot for each value of a UTF-16 unit, so that the width table can be indexed by a unit
// without a range check.
constexpr qsizetype basicPlane = 0x10000;

// Control characters are drawn as blanks: the font has no picture for them.
bool isControl(char16_t unit)
{
    return unit < 0x20 || unit == 0x7f;
}

// Positions are found by adding up the widths of single characters. Kerning would draw a run
// narrower or wider than that sum, and the caret and the highlight would drift away from the
// letters.
QFont withoutKerning(QFont font)
{
    font.setKerning(false);
    return font;
}

} // namespace

TextPane::TextPane(Editing editing, QWidget *parent)
    : QAbstractScrollArea(parent),
      editing_(editing),
      drawnFont_(withoutKerning(font())),
      metrics_(drawnFont_)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAttribute(Qt::WA_InputMethodEnabled, editing == Editing::editable);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Sets the line height and the width table and makes the first line entry. The other methods
    // divide by the one and index the others, so this has to happen before any of them runs.
    fontChanged();
    installAccessibleTextPane();
}

void TextPane::setText(QString text)
{
    // The old text is kept for the accessibility event at the end, which reports what was removed
    // as well as what came.
    const QString old = std::exchange(text_, std::move(text));
    anchor_ = 0;
    caret_ = 0;
    // A negative value means that no horizontal place is remembered for moving up and down.
    wantedX_ = -1;
    layoutLines();
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    textChanged(0, old, text_);
}

qsizetype TextPane::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

qsizetype TextPane::visibleLines() const
{
    // Only whole lines count: a view 108 pixels high with lines of 20 gives (108 - 8) / 20 = 5. At
    // least one is reported, so that a page key still moves in a very low view.
    return std::max(1, (viewport()->height() - 2 * margin) / lineHeight_);
}

QString TextPane::selectedText() const
{
    const auto [from, to] = std::minmax(anchor_, caret_);
    return text_.mid(from, to - from);
}

QRect TextPane::caretRect(qsizetype position) const
{
    // A position within a line end stands for the end of its line.
    const qsizetype line = lineOf(position);
    const QStringView content = linetext(line);
    // In "ab\r\ncd" position 3 lies between CR and LF. It is column 3 of a line with two
    // characters, and the limit makes it 2.
    const qreal x = width(content, std::min(position - lineStart(line), content.size()));
    const int left = margin + static_cast<int>(std::floor(x)) - horizontalScrollBar()->value();
    const int top = margin + static_cast<int>(line - firstVisibleLine()) * lineHeight_;
    return {left, top, 1, lineHeight_};
}

void TextPane::selectAll()
{
    anchor_ = 0;
    caret_ = text_.size();
    wantedX_ = -1;
    ensureCaretVisible();
    viewport()->update();
    offerSelection();
}

void TextPane::select(qsizetype anchor, qsizetype caret)
{
    wantedX_ = -1;
    // Offsets may come from outside the pane, so both are brought into the text before they are
    // used as indexes. The caret is the end that is scrolled into view.
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    moveCaret(std::clamp<qsizetype>(caret, 0, text_.size()), Selecting::yes);
    offerSelection();
}

void TextPane::selectLine(qsizetype line)
{
    assert(line >= 0 && line < lineCount());
    // The caret goes to the start and the anchor to the end, so that a line wider than the view is
    // shown from its beginning.
    anchor_ = lineEnd(line);
    caret_ = lineStart(line);
    wantedX_ = -1;
    if (line < firstVisibleLine() || line >= firstVisibleLine() + visibleLines())
        verticalScrollBar()->setValue(static_cast<int>(line - visibleLines() / 2));
    ensureCaretVisible();
    viewport()->update();
    // A line selected for the user is told as one selected by the user.
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_));
        QAccessible::updateAccessibility(&moved);
    }
    offerSelection();
}

void TextPane::copy() const
{
    // Without a selection the clipboard keeps what it has.
    if (anchor_ != caret_)
        QGuiApplication::clipboard()->setText(selectedText());
}

void TextPane::addContextAction(QAction *action)
{
    contextActions_.append(action);
    // An action that its owner deletes leaves the menu with it.
    connect(action, &QObject::destroyed, this,
            [this, action] { contextActions_.removeAll(action); });
}

// Returns the width of the character at column and sets units to the number of UTF-16 units it
// takes, which is how far a caller must step. A surrogate without its partner counts as one unit.
// The column must lie within the line.
qreal TextPane::advance(QStringView line, qsizetype column, qsizetype &units) const
{
    const char16_t unit = line[column].unicode();
    if (QChar::isHighSurrogate(unit) && column + 1 < line.size() &&
        line[column + 1].isLowSurrogate()) {
        units = 2;
        const char32_t character = QChar::surrogateToUcs4(unit, line[column + 1].unicode());
        // Characters beyond the basic plane are measured when first met and kept by code point, as
        // a table for all of them would be mostly empty.
        const auto known = pairAdvances_.find(character);
        if (known != pairAdvances_.end())
            return known->second;
        const auto measured =
            static_cast<float>(metrics_.horizontalAdvance(line.mid(column, 2).toString()));
        pairAdvances_.emplace(character, measured);
        return measured;
    }
    units = 1;
    return unitAdvance(unit);
}

float TextPane::unitAdvance(char16_t unit) const
{
    // A reference into the table, so that the measured width is stored by the assignment below.
    // Unmeasured is negative, not zero, because a character may truly have no width.
    float &known = advances_[unit];
    if (known < 0)
        known = static_cast<float>(
            metrics_.horizontalAdvance(isControl(unit) ? QChar(u' ') : QChar(unit)));
    return known;
}

qreal TextPane::width(QStringView line, qsizetype columns) const
{
    qreal sum = 0;
    qsizetype units = 1;
    // The steps are whole characters, so a column in the middle of a surrogate pair counts the
    // full pair. The sum starts at the line's beginning each time; the cost grows with the column.
    for (qsizetype column = 0; column < columns; column += units)
        sum += advance(line, column, units);
    return sum;
}

qsizetype TextPane::columnAt(QStringView line, qreal x) const
{
    qreal sum = 0;
    qsizetype units = 1;
    for (qsizetype column = 0; column < line.size(); column += units) {
        const qreal step = advance(line, column, units);
        // The nearer side of a character wins: one that starts at 20 and is 10 wide takes 24 as
        // before it and 25 as behind it. The result never splits a surrogate pair.
        if (x < sum + step / 2)
            return column;
        sum += step;
    }
    return line.size();
}

qsizetype TextPane::lineOf(qsizetype position) const
{
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    return static_cast<qsizetype>(after - starts_.begin()) - 1;
}

qsizetype TextPane::lineStart(qsizetype line) const
{
    return starts_[static_cast<std::size_t>(line)];
}

qsizetype TextPane::lineEnd(qsizetype line) const
{
    // The last line has no line end behind it and runs to the end of the text.
    if (line + 1 >= lineCount())
        return text_.size();
    // The next line starts behind a line end: one unit, or the two of CR LF.
    qsizetype end = lineStart(line + 1) - 1;
    // The comparison with the line's start comes before the look at the unit in front: in a text
    // that begins with LF, end is 0 and there is no such unit.
    if (text_[end] == u'\n' && end > lineStart(line) && text_[end - 1] == u'\r')
        --end;
    return end;
}

QStringView TextPane::linetext(qsizetype line) const
{
    const qsizetype start = lineStart(line);
    return QStringView(text_).mid(start, lineEnd(line) - start);
}

qsizetype TextPane::positionAt(QPoint point) const
{
    // Rounding down matters above the text. With y at -10 and lines of 20, -14 / 20 becomes row
    // -1, so a drag above the view reaches the line before it; plain integer division would give 0
    // and stay on the first visible line.
    const qsizetype row = firstVisibleLine() +
        static_cast<qsizetype>(std::floor(static_cast<double>(point.y() - margin) / lineHeight_));
    const qsizetype line = std::clamp<qsizetype>(row, 0, lineCount() - 1);
    const qreal x = point.x() - margin + horizontalScrollBar()->value();
    return lineStart(line) + columnAt(linetext(line), x);
}

// Works out where a movement leads without changing anything, so that Backspace and Delete can use
// it as well as the movement keys.
qsizetype TextPane::moved(Move move) const
{
    const qsizetype line = lineOf(caret_);
    // Page moves may aim beyond the text, and the limit turns them into the first or the last
    // line.
    const auto atLine = [this](qsizetype target, qreal x) {
        const qsizetype clamped = std::clamp<qsizetype>(target, 0, lineCount() - 1);
        return lineStart(clamped) + columnAt(linetext(clamped), x);
    };
    // A remembered place is preferred to the caret's present one, which may have been cut short by
    // a short line.
    const qreal x = wantedX_ >= 0 ? wantedX_ : width(linetext(line), caret_ - lineStart(line));
    switch (move) {
    case Move::previousCharacter:
        // Within a line the step is one character, a surrogate pair being one. At the start of a
        // line it leads to the end of the line before, so that CR LF is passed in a single step.
        if (caret_ > lineStart(line)) {
            const bool pair = caret_ - 2 >= lineStart(line) && text_[caret_ - 1].isLowSurrogate() &&
                text_[caret_ - 2].isHighSurrogate();
            return caret_ - (pair ? 2 : 1);
        }
        return line > 0 ? lineEnd(line - 1) : caret_;
    case Move::nextCharacter:
        if (caret_ < lineEnd(line)) {
            const bool pair = caret_ + 1 < lineEnd(line) && text_[caret_].isHighSurrogate() &&
                text_[caret_ + 1].isLowSurrogate();
            return caret_ + (pair ? 2 : 1);
        }
        return line + 1 < lineCount() ? lineStart(line + 1) : caret_;
    case Move::previousLine:
        return line > 0 ? atLine(line - 1, x) : caret_;
    case Move::nextLine:
        return line + 1 < lineCount() ? atLine(line + 1, x) : caret_;
    case Move::previousPage:
        return atLine(line - visibleLines(), x);
    case Move::nextPage:
        return atLine(line + visibleLines(), x);
    case Move::startOfLine:
        return lineStart(line);
    case Move::endOfLine:
        return lineEnd(line);
    case Move::startOfText:
        return 0;
    case Move::endOfText:
        return text_.size();
    }
    return caret_;
}

void TextPane::layoutLines()
{
    starts_.clear();
    // Even an empty text has one line, and the line lookups depend on this entry.
    starts_.push_back(0);
    widest_ = 0;
    const QStringView text(text_);
    const QChar *units = text_.constData();
    const qsizetype size = text_.size();
    qreal lineWidth = 0;
    // The pass that every fill makes over the whole text: the common characters take the
    // shortest way.
    for (qsizetype position = 0; position < size;) {
        const char16_t unit = units[position].unicode();
        if (unit == u'\r' || unit == u'\n') {
            // CR LF is one line end, and a CR or LF alone is one too: "a\r\nb\nc" gives the starts
            // 0, 3 and 5.
            const bool crlf = unit == u'\r' && position + 1 < size && units[position + 1] == u'\n';
            position += crlf ? 2 : 1;
            starts_.push_back(position);
            widest_ = std::max(widest_, lineWidth);
            lineWidth = 0;
        } else if (QChar::isSurrogate(unit)) {
            qsizetype taken = 1;
            // The whole text may stand in for the line here, since a line end is no surrogate and
            // a pair cannot reach across it.
            lineWidth += advance(text, position, taken);
            position += taken;
        } else {
            const float known = advances_[unit];
            lineWidth += known >= 0 ? known : unitAdvance(unit);
            ++position;
        }
    }
    // The last line meets no line end in the loop, so its width is compared here.
    widest_ = std::max(widest_, lineWidth);
}

void TextPane::fontChanged()
{
    drawnFont_ = withoutKerning(font());
    metrics_ = QFontMetricsF(drawnFont_);
    // The height is a divisor elsewhere and must not be zero.
    lineHeight_ = std::max(1, QFontMetrics(drawnFont_).lineSpacing());
    ascent_ = metrics_.ascent();
    // Widths of the former font are void. They are cleared before the layout, which would
    // otherwise add them up again.
    advances_.assign(static_cast<std::size_t>(basicPlane), -1.0F);
    pairAdvances_.clear();
    layoutLines();
    updateScrollBars();
    viewport()->update();
}

void TextPane::updateScrollBars()
{
    const int lines = static_cast<int>(visibleLines());
    QScrollBar *vertical = verticalScrollBar();
    // The range ends where the last line is at the bottom: 100 lines with 30 visible give 70. A
    // text that fits gives 0, and the bar is not needed.
    vertical->setRange(0, std::max(0, static_cast<int>(lineCount()) - lines));
    vertical->setPageStep(lines);
    vertical->setSingleStep(1);

    // The caret behind the widest line stays in view.
    const int contentWidth = static_cast<int>(std::ceil(widest_)) + 2 * margin + 1;
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, QFontMetrics(drawnFont_).averageCharWidth() * 2));
}

// Expects a line table that matches the text. A position between CR and LF is moved in front of
// both: in "a\r\nb", 2 becomes 1. Without selecting, the anchor follows and the selection is gone.
// The remembered horizontal place is left to the callers, as moving up and down must keep it.
void TextPane::moveCaret(qsizetype position, Selecting selecting)
{
    // An edit can join a CR and an LF into one line end around the caret: it stays in front.
    caret_ = std::min(position, lineEnd(lineOf(position)));
    if (selecting == Selecting::no)
        anchor_ = caret_;
    ensureCaretVisible();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_));
        QAccessible::updateAccessibility(&moved);
    }
}

void TextPane::offerSelection() const
{
    if (anchor_ == caret_)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Some platforms have a second clipboard that holds whatever is selected; the ordinary one is
    // not touched here.
    if (clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
    if (QAccessible::isActive()) {
        const auto [from, to] = std::minmax(anchor_, caret_);
        // The event wants a changeable object, though sending it alters nothing in this method,
        // hence the cast.
        QAccessibleTextSelectionEvent selected(const_cast<TextPane *>(this), static_cast<int>(from),
                                               static_cast<int>(to));
        QAccessible::updateAccessibility(&selected);
    }
}

void TextPane::textChanged(qsizetype position, const QString &removed, const QString &inserted)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent changed(this, static_cast<int>(position), removed, inserted);
    QAccessible::updateAccessibility(&changed);
}

void TextPane::ensureCaretVisible()
{
    const qsizetype line = lineOf(caret_);
    QScrollBar *vertical = verticalScrollBar();
    if (line < firstVisibleLine())
        vertical->setValue(static_cast<int>(line));
    else if (line >= firstVisibleLine() + visibleLines())
        vertical->setValue(static_cast<int>(line - visibleLines() + 1));

    const int x =
        margin + static_cast<int>(std::floor(width(linetext(line), caret_ - lineStart(line))));
    QScrollBar *horizontal = horizontalScrollBar();
    // The width left for text between the margins, less the caret's own pixel. In a view of 109
    // pixels that is 100, and a caret at x 250 then scrolls to 150.
    const int shown = viewport()->width() - 2 * margin - 1;
    if (x - margin < horizontal->value())
        horizontal->setValue(x - margin);
    else if (x > horizontal->value() + shown)
        horizontal->setValue(x - shown);
}

// The one place where an edit changes the text, and so where a read-only pane refuses it. Without
// a selection this only inserts; with nothing to insert it only deletes.
void TextPane::replaceSelection(QStringView inserted)
{
    if (isReadOnly())
        return;
    // Copies: the caret and the anchor move below.
    const qsizetype from = std::min(anchor_, caret_);
    const qsizetype to = std::max(anchor_, caret_);
    const QString removed = text_.mid(from, to - from);
    text_.replace(from, to - from, inserted.toString());
    // One pass over the whole text, which for the longest problem list is still far quicker than
    // a key press.
    layoutLines();
    // The ranges have to grow before the caret moves: a scroll bar cuts a value to its range, and
    // a caret on a new last line would stay out of view.
    updateScrollBars();
    wantedX_ = -1;
    moveCaret(from + inserted.size(), Selecting::no);
    // Reported last, when text, line table and caret agree, since a listener may ask for them at
    // once.
    textChanged(from, removed, inserted.toString());
}

void TextPane::paste()
{
    replaceSelection(QGuiApplication::clipboard()->text());
}

void TextPane::cut()
{
    // Checked before copying, or a read-only pane would fill the clipboard although nothing is
    // cut.
    if (isReadOnly() || anchor_ == caret_)
        return;
    copy();
    replaceSelection({});
}

void TextPane::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(drawnFont_);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor textColour = palette().color(group, QPalette::Text);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    const QColor highlightedText = palette().color(group, QPalette::HighlightedText);
    const auto [from, to] = std::minmax(anchor_, caret_);
    const QRect area = event->rect();
    const int scrolled = horizontalScrollBar()->value();
    // What the area covers, measured from the start of a line.
    const qreal clipLeft = area.left() - margin + scrolled;
    const qreal clipRight = area.right() + 1 - margin + scrolled;
    // A selected line end has no character to highlight, so it is shown as wide as a blank. This
    // also makes a selected empty line visible.
    const qreal endMark = metrics_.horizontalAdvance(QChar(u' '));

    // The area can begin within the upper margin, where the first visible line is still the one to
    // start with.
    const qsizetype first = firstVisibleLine() + std::max(0, (area.top() - margin) / lineHeight_);
    for (qsizetype line = first; line < lineCount(); ++line) {
        const int top = margin + static_cast<int>(line - firstVisibleLine()) * lineHeight_;
        if (top > area.bottom())
            break;
        const QStringView content = linetext(line);
        const qsizetype start = lineStart(line);

        // Only the characters within the area are drawn, so that a long line costs no more than
        // a short one.
        qsizetype column = 0;
        qsizetype units = 1;
        qreal x = 0;
        // Passes the characters that end left of the area. The first one that reaches into it is
        // drawn whole, from its own start.
        while (column < content.size()) {
            const qreal step = advance(content, column, units);
            if (x + step > clipLeft)
                break;
            x += step;
            column += units;
        }
        const qsizetype runStart = column;
        const qreal runX = x;
        while (column < content.size() && x < clipRight) {
            x += advance(content, column, units);
            column += units;
        }
        QString run = content.mid(runStart, column - runStart).toString();
        // Each control character becomes one blank, just as it was measured, so that the drawn run
        // is as wide as the sum.
        std::replace_if(
            run.begin(), run.end(), [](QChar unit) { return isControl(unit.unicode()); }, u' ');
        const QPointF baseline(margin + runX - scrolled, top + ascent_);

        // The part of the selection on this line, empty when both limits fall on the same side.
        const qsizetype selectedFrom = std::clamp(from, start, start + content.size());
        const qsizetype selectedTo = std::clamp(to, start, start + content.size());
        // With 1 to 4 selected in "ab\r\ncd", the first line ends at 2 and its line end is marked.
        // On the second line, which starts at 4, both limits become 4 and nothing is.
        const bool lineEndSelected = from <= start + content.size() && to > start + content.size();
        QRectF selected;
        if (selectedFrom < selectedTo || lineEndSelected) {
            const qreal left = width(content, selectedFrom - start);
            const qreal right =
                width(content, selectedTo - start) + (lineEndSelected ? endMark : 0);
            selected = QRectF(margin + left - scrolled, top, right - left, lineHeight_);
            painter.fillRect(selected, highlight);
        }
        painter.setPen(textColour);
        painter.drawText(baseline, run);
        // The same run is drawn again at the same place, clipped to the highlight. The letters do
        // not shift, and one that crosses the edge changes colour there.
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(highlightedText);
            painter.drawText(baseline, run);
            painter.restore();
        }
    }
    // The caret is drawn in a read-only pane too, since it can be moved and selects there as well.
    if (hasFocus())
        painter.fillRect(caretRect(caret_), textColour);
}

// The order decides which meaning wins: activating a line, then the menu, movement, selecting and
// copying, and last the edits. What nobody takes goes to the base class.
void TextPane::keyPressEvent(QKeyEvent *event)
{
    // The Enter key of the number pad carries a modifier of its own, which must not count as one
    // held down.
    const bool plainEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // When the handler returns false, Enter goes on and can still become a line break.
    if (plainEnter && onActivateLine && onActivateLine(linetext(lineOf(caret_))))
        return;
    // Shift+F10 opens the context menu as the Menu key does, at the caret.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The caret's rectangle is measured in the viewport, while the event is given in the
        // pane's own coordinates.
        const QPoint at = viewport()->mapTo(this, caretRect(caret_).bottomLeft());
        QContextMenuEvent asked(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
        contextMenuEvent(&asked);
        return;
    }
    if (moveByKey(event))
        return;
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (isReadOnly() || !editByKey(event))
        QAbstractScrollArea::keyPressEvent(event);
}

bool TextPane::moveByKey(QKeyEvent *event)
{
    struct KeyMove
    {
        QKeySequence::StandardKey key;
        Move move;
        Selecting selecting;
    };
    // Standard keys bring the bindings of the platform. Each movement has two rows, one that drops
    // the selection and one that extends it, and the array's size must follow when rows are added.
    static constexpr std::array<KeyMove, 20> keyMoves {{
        {QKeySequence::MoveToPreviousChar, Move::previousCharacter, Selecting::no},
        {QKeySequence::SelectPreviousChar, Move::previousCharacter, Selecting::yes},
        {QKeySequence::MoveToNextChar, Move::nextCharacter, Selecting::no},
        {QKeySequence::SelectNextChar, Move::nextCharacter, Selecting::yes},
        {QKeySequence::MoveToPreviousLine, Move::previousLine, Selecting::no},
        {QKeySequence::SelectPreviousLine, Move::previousLine, Selecting::yes},
        {QKeySequence::MoveToNextLine, Move::nextLine, Selecting::no},
        {QKeySequence::SelectNextLine, Move::nextLine, Selecting::yes},
        {QKeySequence::MoveToPreviousPage, Move::previousPage, Selecting::no},
        {QKeySequence::SelectPreviousPage, Move::previousPage, Selecting::yes},
        {QKeySequence::MoveToNextPage, Move::nextPage, Selecting::no},
        {QKeySequence::SelectNextPage, Move::nextPage, Selecting::yes},
        {QKeySequence::MoveToStartOfLine, Move::startOfLine, Selecting::no},
        {QKeySequence::SelectStartOfLine, Move::startOfLine, Selecting::yes},
        {QKeySequence::MoveToEndOfLine, Move::endOfLine, Selecting::no},
        {QKeySequence::SelectEndOfLine, Move::endOfLine, Selecting::yes},
        {QKeySequence::MoveToStartOfDocument, Move::startOfText, Selecting::no},
        {QKeySequence::SelectStartOfDocument, Move::startOfText, Selecting::yes},
        {QKeySequence::MoveToEndOfDocument, Move::endOfText, Selecting::no},
        {QKeySequence::SelectEndOfDocument, Move::endOfText, Selecting::yes},
    }};
    const auto found =
        std::find_if(keyMoves.begin(), keyMoves.end(),
                     [event](const KeyMove &keyMove) { return event->matches(keyMove.key); });
    if (found == keyMoves.end())
        return false;
    const Move move = found->move;
    const bool page = move == Move::previousPage || move == Move::nextPage;
    const bool vertical = page || move == Move::previousLine || move == Move::nextLine;
    // The first of several moves up or down remembers the caret's place. Passing a short line
    // therefore does not lose it, and the next long line gets the caret back near where it began.
    // A move of another kind forgets it.
    if (vertical && wantedX_ < 0) {
        const qsizetype line = lineOf(caret_);
        wantedX_ = width(linetext(line), caret_ - lineStart(line));
    }
    const qsizetype position = moved(move);
    if (!vertical)
        wantedX_ = -1;
    // A page key turns the view by a page, as well as the caret.
    if (page) {
        const qsizetype turn = move == Move::nextPage ? visibleLines() : -visibleLines();
        verticalScrollBar()->setValue(static_cast<int>(firstVisibleLine() + turn));
    }
    moveCaret(position, found->selecting);
    if (found->selecting == Selecting::yes)
        offerSelection();
    return true;
}

bool TextPane::editByKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator) ||
        event->matches(QKeySequence::InsertLineSeparator)) {
        replaceSelection(u"\r\n");
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete)) {
        // Without a selection the anchor is moved by one character, and the edit below removes
        // what lies between. With the caret at 3 in "a\r\nb", Backspace puts the anchor at 1 and
        // takes CR and LF together. At the very start or end nothing lies between.
        if (anchor_ == caret_) {
            anchor_ = moved(event->key() == Qt::Key_Backspace ? Move::previousCharacter
                                                              : Move::nextCharacter);
        }
        replaceSelection({});
        return true;
    }
    // A Ctrl key is a command, not typing; Ctrl with Alt is how some keyboards reach a character.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool command =
        modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
    const QString typed = event->text();
    // Some keys, such as Escape, bring a control character as their text. They are not typing and
    // are left to the base class.
    const bool printable = !command && !typed.isEmpty() &&
        std::none_of(typed.begin(), typed.end(),
                     [](QChar unit) { return isControl(unit.unicode()); });
    if (!printable)
        return false;
    replaceSelection(typed);
    return true;
}

void TextPane::mousePressEvent(QMouseEvent *event)
{
    // Other buttons leave the selection as it is, so that the context menu can still act on it.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    wantedX_ = -1;
    const bool extending = event->modifiers().testFlag(Qt::ShiftModifier);
    moveCaret(positionAt(event->position().toPoint()), extending ? Selecting::yes : Selecting::no);
}

void TextPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so the press is handled here first; the
    // caret then stands on the line that is activated.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onActivateLine)
        (void)onActivateLine(linetext(lineOf(caret_)));
}

void TextPane::mouseMoveEvent(QMouseEvent *event)
{
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // Dragging beyond the view scrolls it, by the caret's being kept in view.
    wantedX_ = -1;
    moveCaret(positionAt(event->position().toPoint()), Selecting::yes);
}

void TextPane::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A selection made by dragging, or by a click with Shift, is offered once it is made.
    offerSelection();
}

void TextPane::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const auto add = [&menu, this](const QString &caption, QKeySequence::StandardKey key,
                                   bool enabled, auto &&command) {
        QAction *action = menu.addAction(caption);
        // Set so that the menu shows the key; when the menu is closed, the key itself is handled
        // in keyPressEvent().
        action->setShortcut(key);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    const bool selected = anchor_ != caret_;
    if (!isReadOnly())
        add(QStringLiteral("剪切"), QKeySequence::Cut, selected, [this] { cut(); });
    add(QStringLiteral("复制"), QKeySequence::Copy, selected, [this] { copy(); });
    if (!isReadOnly()) {
        add(QStringLiteral("粘贴"), QKeySequence::Paste,
            !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    }
    menu.addSeparator();
    add(QStringLiteral("全选"), QKeySequence::SelectAll, !text_.isEmpty(), [this] { selectAll(); });
    if (!contextActions_.isEmpty()) {
        menu.addSeparator();
        // The menu shows these actions without owning them, so they outlive it and can be added
        // again next time.
        menu.addActions(contextActions_);
    }
    // Waits until the menu is closed, which is why the menu can be a local variable.
    menu.exec(event->globalPos());
}

void TextPane::inputMethodEvent(QInputMethodEvent *event)
{
    // What an input method composes shows in its own window; only what it commits is typed.
    if (!isReadOnly() && !event->commitString().isEmpty())
        replaceSelection(event->commitString());
    event->accept();
}

QVariant TextPane::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !isReadOnly();
    case Qt::ImCursorRectangle:
        // Moved from the viewport's coordinates to the pane's, where an input method looks for its
        // window's place.
        return caretRect(caret_).translated(viewport()->pos());
    case Qt::ImFont:
        return drawnFont_;
    case Qt::ImCursorPosition:
        // Counted from the start of the caret's line, because the surrounding text given below is
        // that line alone. The anchor follows the same rule.
        return caret_ - lineStart(lineOf(caret_));
    case Qt::ImAnchorPosition:
        // An anchor on another line is drawn to the nearer end of this one: with a line from 4 to
        // 6 and the anchor at 1, the answer is 0.
        return std::clamp(anchor_, lineStart(lineOf(caret_)), lineEnd(lineOf(caret_))) -
            lineStart(lineOf(caret_));
    case Qt::ImSurroundingText:
        return linetext(lineOf(caret_)).toString();
    case Qt::ImCurrentSelection:
        return selectedText();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TextPane::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret and the colours of the selection depend on the focus.
    viewport()->update();
}

void TextPane::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TextPane::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible lines and both ranges follow from the size of the viewport.
    updateScrollBars();
}

void TextPane::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Widths, line height and scroll ranges were all measured in the old font.
    if (event->type() == QEvent::FontChange)
        fontChanged();
}

void TextPane::scrollContentsBy(int, int)
{
    // Nothing has to be shifted: painting reads the scroll bars, so a repaint shows the new place.
    viewport()->update();
}

} // namespace quillamy::windows
