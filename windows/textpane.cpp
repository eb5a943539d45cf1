/*
 * Shows one plain text in a scroll area as unwrapped lines of equal height, and edits it unless it
 * is read-only. Positions are UTF-16 indexes into text_, and the selection runs between anchor_
 * and caret_. layoutlines() records where each line starts and how wide the widest is; the line
 * lookups, the painting and the mouse all build on that. Edits go through replaceselection(),
 * which lays the text out again, then updates the scroll bars, then moves the caret. That order
 * matters, because each step reads what the one before it has set.
 */
#include "windows/textpane.h"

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
#include <cmath>

namespace quillamy::windows {

namespace {

// The blank between the frame and the text, in pixels, on every side.
constexpr int margin = 4;
// The size of advances_: one entry for each possible UTF-16 unit, so that a char16_t can index the
// table without a check.
constexpr qsizetype basicplane = 0x10000;

// Control characters are drawn as blanks: the font has no picture for them.
bool iscontrol(char16_t unit)
{
    // A tab falls under this too, so it is as wide as one blank and does not jump to a tab stop.
    return unit < 0x20 || unit == 0x7f;
}

// Widths here are sums of characters measured one by one. Kerning would shift characters by their
// neighbours, and the drawn text would drift away from the caret and the selection.
QFont withoutkerning(QFont font)
{
    font.setKerning(false);
    return font;
}

} // namespace

Textpane::Textpane(Editing editing, QWidget *parent)
    : QAbstractScrollArea(parent),
      editing_(editing),
      drawnfont_(withoutkerning(font())),
      metrics_(drawnfont_)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAttribute(Qt::WA_InputMethodEnabled, editing == Editing::editable);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Sets the line height, the table of advances and the first line start. Painting and the line
    // lookups need all three, so this has to run before the pane is used.
    fontchanged();
}

void Textpane::settext(QString text)
{
    text_ = std::move(text);
    anchor_ = 0;
    caret_ = 0;
    // A negative wantedx_ means that no x is remembered; the next vertical move then measures it
    // from the caret.
    wantedx_ = -1;
    layoutlines();
    updatescrollbars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

// The vertical scroll bar counts lines, not pixels, so its value is the index of the top line.
qsizetype Textpane::firstvisibleline() const
{
    return verticalScrollBar()->value();
}

// Counts whole lines only: a viewport 215 pixels high with lines of 20 gives (215 - 8) / 20 = 10.
// A very low view still counts as one line, so that paging always moves.
qsizetype Textpane::visiblelines() const
{
    return std::max(1, (viewport()->height() - 2 * margin) / lineheight_);
}

QString Textpane::selectedtext() const
{
    const auto [from, to] = std::minmax(anchor_, caret_);
    return text_.mid(from, to - from);
}

QRect Textpane::caretrect(qsizetype position) const
{
    // A position within a line end stands for the end of its line.
    const qsizetype line = lineof(position);
    const QStringView content = linetext(line);
    // In "ab\r\ncd" position 3 lies between CR and LF: its column 3 is cut to 2, the end of "ab".
    const qreal x = width(content, std::min(position - linestart(line), content.size()));
    const int left = margin + static_cast<int>(std::floor(x)) - horizontalScrollBar()->value();
    const int top = margin + static_cast<int>(line - firstvisibleline()) * lineheight_;
    // In viewport coordinates; for a caret that is scrolled away the rectangle lies outside the
    // viewport.
    return {left, top, 1, lineheight_};
}

void Textpane::selectall()
{
    anchor_ = 0;
    // The caret goes to the end, so a long text scrolls there.
    caret_ = text_.size();
    wantedx_ = -1;
    ensurecaretvisible();
    viewport()->update();
}

void Textpane::copy() const
{
    // Without a selection the clipboard keeps what it holds.
    if (anchor_ != caret_)
        QGuiApplication::clipboard()->setText(selectedtext());
}

// Returns the width of the character at `column` and sets `units` to the UTF-16 units it takes,
// which the callers add to their column. `column` must be less than the line's size. Surrogate
// pairs are measured once and kept by code point, as the table holds single units only.
qreal Textpane::advance(QStringView line, qsizetype column, qsizetype &units) const
{
    const char16_t unit = line[column].unicode();
    if (QChar::isHighSurrogate(unit) && column + 1 < line.size() &&
        line[column + 1].isLowSurrogate()) {
        units = 2;
        const char32_t character = QChar::surrogateToUcs4(unit, line[column + 1].unicode());
        const auto known = pairadvances_.find(character);
        if (known != pairadvances_.end())
            return known->second;
        const auto measured =
            static_cast<float>(metrics_.horizontalAdvance(line.mid(column, 2).toString()));
        pairadvances_.emplace(character, measured);
        return measured;
    }
    // A surrogate without its partner also comes here and is measured as a single unit.
    units = 1;
    return unitadvance(unit);
}

float Textpane::unitadvance(char16_t unit) const
{
    // A reference into the table, so the measured width is kept for the next call. A negative
    // entry has not been measured yet.
    float &known = advances_[unit];
    if (known < 0)
        known = static_cast<float>(
            metrics_.horizontalAdvance(iscontrol(unit) ? QChar(u' ') : QChar(unit)));
    return known;
}

// The width of the line's first `columns` units. A column in the middle of a surrogate pair counts
// the whole pair.
qreal Textpane::width(QStringView line, qsizetype columns) const
{
    qreal sum = 0;
    qsizetype units = 1;
    for (qsizetype column = 0; column < columns; column += units)
        sum += advance(line, column, units);
    return sum;
}

// Finds the gap between characters nearest to `x`: the left half of a character gives the column
// before it, the right half the one behind. With characters 10 wide, x = 14 gives column 1 and x =
// 16 gives column 2. An x left of the text gives 0, one beyond it the line's end, and the result
// never splits a surrogate pair.
qsizetype Textpane::columnat(QStringView line, qreal x) const
{
    qreal sum = 0;
    qsizetype units = 1;
    for (qsizetype column = 0; column < line.size(); column += units) {
        const qreal step = advance(line, column, units);
        if (x < sum + step / 2)
            return column;
        sum += step;
    }
    return line.size();
}

qsizetype Textpane::lineof(qsizetype position) const
{
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    return static_cast<qsizetype>(after - starts_.begin()) - 1;
}

qsizetype Textpane::linestart(qsizetype line) const
{
    return starts_[static_cast<std::size_t>(line)];
}

qsizetype Textpane::lineend(qsizetype line) const
{
    if (line + 1 >= linecount())
        return text_.size();
    // The next line starts behind a line end: one unit, or the two of CR LF.
    qsizetype end = linestart(line + 1) - 1;
    // In "ab\r\ncd" the second line starts at 4, so `end` is first 3, the LF, and then 2, the CR.
    // The check against the line's start keeps an empty first line from reading in front of the
    // text.
    if (text_[end] == u'\n' && end > linestart(line) && text_[end - 1] == u'\r')
        --end;
    return end;
}

// The line without its line end, as a view into text_: it must not be used after text_ has
// changed.
QStringView Textpane::linetext(qsizetype line) const
{
    const qsizetype start = linestart(line);
    return QStringView(text_).mid(start, lineend(line) - start);
}

qsizetype Textpane::positionat(QPoint point) const
{
    // Rounded down, not towards zero, so that a point above the text gives a row above the first
    // visible one: y = 0 with lines of 20 gives floor(-4 / 20) = -1. Dragging over the top edge
    // scrolls up because of this.
    const qsizetype row = firstvisibleline() +
        static_cast<qsizetype>(std::floor(static_cast<double>(point.y() - margin) / lineheight_));
    const qsizetype line = std::clamp<qsizetype>(row, 0, linecount() - 1);
    const qreal x = point.x() - margin + horizontalScrollBar()->value();
    return linestart(line) + columnat(linetext(line), x);
}

// Works out where a move would take the caret and changes nothing, so that erasing can use it to
// find the character to remove.
qsizetype Textpane::moved(Move move) const
{
    const qsizetype line = lineof(caret_);
    const auto atline = [this](qsizetype target, qreal x) {
        // Clamped for the page moves, which may reach beyond the first or last line and then land
        // on it.
        const qsizetype clamped = std::clamp<qsizetype>(target, 0, linecount() - 1);
        return linestart(clamped) + columnat(linetext(clamped), x);
    };
    // The remembered x wins over the caret's own, so that a run of vertical moves keeps its column
    // across shorter lines.
    const qreal x = wantedx_ >= 0 ? wantedx_ : width(linetext(line), caret_ - linestart(line));
    switch (move) {
    case Move::previouscharacter:
        if (caret_ > linestart(line)) {
            // A surrogate pair is stepped over as one character; stopping inside it would let an
            // edit cut it in half.
            const bool pair = caret_ - 2 >= linestart(line) && text_[caret_ - 1].isLowSurrogate() &&
                text_[caret_ - 2].isHighSurrogate();
            return caret_ - (pair ? 2 : 1);
        }
        // From a line's start the caret goes to the end of the line before, so a CR LF takes one
        // step, not two.
        return line > 0 ? lineend(line - 1) : caret_;
    case Move::nextcharacter:
        if (caret_ < lineend(line)) {
            const bool pair = caret_ + 1 < lineend(line) && text_[caret_].isHighSurrogate() &&
                text_[caret_ + 1].isLowSurrogate();
            return caret_ + (pair ? 2 : 1);
        }
        return line + 1 < linecount() ? linestart(line + 1) : caret_;
    case Move::previousline:
        return line > 0 ? atline(line - 1, x) : caret_;
    case Move::nextline:
        return line + 1 < linecount() ? atline(line + 1, x) : caret_;
    case Move::previouspage:
        return atline(line - visiblelines(), x);
    case Move::nextpage:
        return atline(line + visiblelines(), x);
    case Move::startofline:
        return linestart(line);
    case Move::endofline:
        return lineend(line);
    case Move::startoftext:
        return 0;
    case Move::endoftext:
        return text_.size();
    }
    return caret_;
}

void Textpane::layoutlines()
{
    starts_.clear();
    // Even an empty text has one line, which starts at 0. lineof() relies on this entry to find a
    // line for every position.
    starts_.push_back(0);
    widest_ = 0;
    const QStringView text(text_);
    const QChar *units = text_.constData();
    const qsizetype size = text_.size();
    qreal linewidth = 0;
    // The pass that every fill makes over the whole text: the common characters take the
    // shortest way.
    for (qsizetype position = 0; position < size;) {
        const char16_t unit = units[position].unicode();
        if (unit == u'\r' || unit == u'\n') {
            // CR LF, a lone CR and a lone LF each end one line: "a\r\n\nb" has the starts 0, 3 and
            // 4. A line end at the very end of the text leaves an empty last line.
            const bool crlf = unit == u'\r' && position + 1 < size && units[position + 1] == u'\n';
            position += crlf ? 2 : 1;
            starts_.push_back(position);
            widest_ = std::max(widest_, linewidth);
            linewidth = 0;
        } else if (QChar::isSurrogate(unit)) {
            qsizetype taken = 1;
            linewidth += advance(text, position, taken);
            position += taken;
        } else {
            const float known = advances_[unit];
            linewidth += known >= 0 ? known : unitadvance(unit);
            ++position;
        }
    }
    // The last line has no line end to trigger the comparison in the loop.
    widest_ = std::max(widest_, linewidth);
}

void Textpane::fontchanged()
{
    drawnfont_ = withoutkerning(font());
    metrics_ = QFontMetricsF(drawnfont_);
    // At least 1, since visiblelines() and positionat() divide by it.
    lineheight_ = std::max(1, QFontMetrics(drawnfont_).lineSpacing());
    ascent_ = metrics_.ascent();
    // Both stores of widths belong to the old font and must be emptied before layoutlines()
    // measures with the new one.
    advances_.assign(static_cast<std::size_t>(basicplane), -1.0F);
    pairadvances_.clear();
    layoutlines();
    updatescrollbars();
    viewport()->update();
}

void Textpane::updatescrollbars()
{
    const int lines = static_cast<int>(visiblelines());
    QScrollBar *vertical = verticalScrollBar();
    // With 100 lines, 10 of them visible, the range ends at 90, where the last line stands at the
    // bottom.
    vertical->setRange(0, std::max(0, static_cast<int>(linecount()) - lines));
    vertical->setPageStep(lines);
    vertical->setSingleStep(1);

    // The caret behind the widest line stays in view.
    const int contentwidth = static_cast<int>(std::ceil(widest_)) + 2 * margin + 1;
    QScrollBar *horizontal = horizontalScrollBar();
    // A widest line of 300.2 pixels makes 301 + 8 + 1 = 310; in a viewport of 200 the range is 0
    // to 110.
    horizontal->setRange(0, std::max(0, contentwidth - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, QFontMetrics(drawnfont_).averageCharWidth() * 2));
}

// Leaves wantedx_ alone: callers whose move is not vertical reset it themselves.
void Textpane::movecaret(qsizetype position, Selecting selecting)
{
    // An edit can join a CR and an LF into one line end around the caret: it stays in front.
    caret_ = std::min(position, lineend(lineof(position)));
    // While selecting, the anchor stays and the selection grows or shrinks with the caret.
    if (selecting == Selecting::no)
        anchor_ = caret_;
    ensurecaretvisible();
    viewport()->update();
}

void Textpane::ensurecaretvisible()
{
    const qsizetype line = lineof(caret_);
    QScrollBar *vertical = verticalScrollBar();
    if (line < firstvisibleline())
        vertical->setValue(static_cast<int>(line));
    else if (line >= firstvisibleline() + visiblelines())
        vertical->setValue(static_cast<int>(line - visiblelines() + 1));

    const int x =
        margin + static_cast<int>(std::floor(width(linetext(line), caret_ - linestart(line))));
    QScrollBar *horizontal = horizontalScrollBar();
    // The width left for the caret: the viewport without both margins and the caret's own pixel.
    // In a viewport of 200 that is 191, so a caret at x = 300 sets the scroll bar to 109.
    const int shown = viewport()->width() - 2 * margin - 1;
    if (x - margin < horizontal->value())
        horizontal->setValue(x - margin);
    else if (x > horizontal->value() + shown)
        horizontal->setValue(x - shown);
}

// Every edit comes through here: an empty selection makes it an insertion, an empty `inserted` a
// deletion. The caret ends behind the new text with nothing selected.
void Textpane::replaceselection(QStringView inserted)
{
    if (isReadOnly())
        return;
    // std::minmax returns references, so `from` and `to` are anchor_ and caret_ themselves.
    // Neither member may change before `from` is used for the last time below.
    const auto [from, to] = std::minmax(anchor_, caret_);
    text_.replace(from, to - from, inserted.toString());
    // One pass over the whole text, which for the longest problem list is still far quicker than
    // a key press.
    layoutlines();
    // Has to come before the caret moves: a scroll bar cuts a value to its range, and the old
    // range may be too short for the new text.
    updatescrollbars();
    wantedx_ = -1;
    movecaret(from + inserted.size(), Selecting::no);
}

void Textpane::paste()
{
    // Line ends go in as the clipboard has them, since the layout takes CR, LF and CR LF alike.
    replaceselection(QGuiApplication::clipboard()->text());
}

void Textpane::cut()
{
    if (isReadOnly() || anchor_ == caret_)
        return;
    // Copied first, as the selection is gone after the replacement.
    copy();
    replaceselection({});
}

void Textpane::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(drawnfont_);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor textcolour = palette().color(group, QPalette::Text);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    const QColor highlightedtext = palette().color(group, QPalette::HighlightedText);
    const auto [from, to] = std::minmax(anchor_, caret_);
    const QRect area = event->rect();
    const int scrolled = horizontalScrollBar()->value();
    // What the area covers, measured from the start of a line.
    const qreal clipleft = area.left() - margin + scrolled;
    // QRect::right() is the last pixel inside, so the edge lies one further.
    const qreal clipright = area.right() + 1 - margin + scrolled;
    // A selected line end is shown as a highlighted blank behind the line, which makes selected
    // empty lines visible too.
    const qreal endmark = metrics_.horizontalAdvance(QChar(u' '));

    const qsizetype first = firstvisibleline() + std::max(0, (area.top() - margin) / lineheight_);
    for (qsizetype line = first; line < linecount(); ++line) {
        const int top = margin + static_cast<int>(line - firstvisibleline()) * lineheight_;
        if (top > area.bottom())
            break;
        const QStringView content = linetext(line);
        const qsizetype start = linestart(line);

        // Only the characters within the area are drawn, so that a long line costs no more than
        // a short one.
        qsizetype column = 0;
        qsizetype units = 1;
        qreal x = 0;
        // Skips the characters that end left of the area; `x` is then where the first drawn one
        // starts.
        while (column < content.size()) {
            const qreal step = advance(content, column, units);
            if (x + step > clipleft)
                break;
            x += step;
            column += units;
        }
        const qsizetype runstart = column;
        const qreal runx = x;
        // A character that the right edge cuts through is still taken into the run.
        while (column < content.size() && x < clipright) {
            x += advance(content, column, units);
            column += units;
        }
        QString run = content.mid(runstart, column - runstart).toString();
        // Control characters were measured as blanks, so they must be drawn as blanks for the text
        // behind them to stay in place.
        std::replace_if(
            run.begin(), run.end(), [](QChar unit) { return iscontrol(unit.unicode()); }, u' ');
        const QPointF baseline(margin + runx - scrolled, top + ascent_);

        // Cuts the selection down to this line. For a line of 5 characters starting at 10 and a
        // selection from 12 to 30 this gives 12 to 15, and the line end counts as selected since
        // 30 > 15.
        const qsizetype selectedfrom = std::clamp(from, start, start + content.size());
        const qsizetype selectedto = std::clamp(to, start, start + content.size());
        const bool lineendselected = from <= start + content.size() && to > start + content.size();
        QRectF selected;
        if (selectedfrom < selectedto || lineendselected) {
            const qreal left = width(content, selectedfrom - start);
            const qreal right =
                width(content, selectedto - start) + (lineendselected ? endmark : 0);
            selected = QRectF(margin + left - scrolled, top, right - left, lineheight_);
            painter.fillRect(selected, highlight);
        }
        painter.setPen(textcolour);
        painter.drawText(baseline, run);
        // The same run is drawn again in the highlight colour, clipped to the selection. Splitting
        // it into parts could move characters; this way both drawings match exactly. save() and
        // restore() keep the clip from reaching the next line.
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(highlightedtext);
            painter.drawText(baseline, run);
            painter.restore();
        }
    }
    // Drawn last, over text and highlight, and in a read-only pane as well.
    if (hasFocus())
        painter.fillRect(caretrect(caret_), textcolour);
}

// Caret moves, select all and copy are handled first, as they work in a read-only pane too; what
// follows the isReadOnly() check changes the text.
void Textpane::keyPressEvent(QKeyEvent *event)
{
    struct Keymove
    {
        QKeySequence::StandardKey key;
        Move move;
        Selecting selecting;
    };
    static constexpr std::array<Keymove, 20> keymoves {{
        {QKeySequence::MoveToPreviousChar, Move::previouscharacter, Selecting::no},
        {QKeySequence::SelectPreviousChar, Move::previouscharacter, Selecting::yes},
        {QKeySequence::MoveToNextChar, Move::nextcharacter, Selecting::no},
        {QKeySequence::SelectNextChar, Move::nextcharacter, Selecting::yes},
        {QKeySequence::MoveToPreviousLine, Move::previousline, Selecting::no},
        {QKeySequence::SelectPreviousLine, Move::previousline, Selecting::yes},
        {QKeySequence::MoveToNextLine, Move::nextline, Selecting::no},
        {QKeySequence::SelectNextLine, Move::nextline, Selecting::yes},
        {QKeySequence::MoveToPreviousPage, Move::previouspage, Selecting::no},
        {QKeySequence::SelectPreviousPage, Move::previouspage, Selecting::yes},
        {QKeySequence::MoveToNextPage, Move::nextpage, Selecting::no},
        {QKeySequence::SelectNextPage, Move::nextpage, Selecting::yes},
        {QKeySequence::MoveToStartOfLine, Move::startofline, Selecting::no},
        {QKeySequence::SelectStartOfLine, Move::startofline, Selecting::yes},
        {QKeySequence::MoveToEndOfLine, Move::endofline, Selecting::no},
        {QKeySequence::SelectEndOfLine, Move::endofline, Selecting::yes},
        {QKeySequence::MoveToStartOfDocument, Move::startoftext, Selecting::no},
        {QKeySequence::SelectStartOfDocument, Move::startoftext, Selecting::yes},
        {QKeySequence::MoveToEndOfDocument, Move::endoftext, Selecting::no},
        {QKeySequence::SelectEndOfDocument, Move::endoftext, Selecting::yes},
    }};
    for (const Keymove &keymove : keymoves) {
        if (!event->matches(keymove.key))
            continue;
        const bool vertical = keymove.move == Move::previousline ||
            keymove.move == Move::nextline || keymove.move == Move::previouspage ||
            keymove.move == Move::nextpage;
        if (vertical && wantedx_ < 0) {
            const qsizetype line = lineof(caret_);
            wantedx_ = width(linetext(line), caret_ - linestart(line));
        }
        const qsizetype position = moved(keymove.move);
        if (!vertical)
            wantedx_ = -1;
        // A page key turns the view by a page, as well as the caret.
        if (keymove.move == Move::previouspage || keymove.move == Move::nextpage) {
            const qsizetype page =
                keymove.move == Move::nextpage ? visiblelines() : -visiblelines();
            // The scroll bar stays within its range, so near either end the view turns by less
            // than a page. movecaret() then scrolls only if the caret is still out of view.
            verticalScrollBar()->setValue(static_cast<int>(firstvisibleline() + page));
        }
        movecaret(position, keymove.selecting);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectall();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (isReadOnly()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }

    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator) ||
        event->matches(QKeySequence::InsertLineSeparator)) {
        replaceselection(u"\r\n");
        return;
    }
    const bool erasing = event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete);
    if (erasing) {
        if (anchor_ == caret_) {
            // With nothing selected, the anchor is put on the other side of the neighbouring
            // character, which is then removed as a selection. A surrogate pair or a CR LF so goes
            // as a whole, and at the text's edge nothing is removed.
            anchor_ = moved(event->key() == Qt::Key_Backspace ? Move::previouscharacter
                                                              : Move::nextcharacter);
        }
        replaceselection({});
        return;
    }
    // A Ctrl key is a command, not typing; Ctrl with Alt is how some keyboards reach a character.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool command =
        modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
    const QString typed = event->text();
    // Keys whose text holds a control character are not typed; they go on to the base class.
    const bool printable = !command && !typed.isEmpty() &&
        std::none_of(typed.begin(), typed.end(),
                     [](QChar unit) { return iscontrol(unit.unicode()); });
    if (printable) {
        replaceselection(typed);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void Textpane::mousePressEvent(QMouseEvent *event)
{
    // Other buttons leave the caret and the selection alone, so a right click keeps the selection
    // that the context menu works on.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    wantedx_ = -1;
    const bool extending = event->modifiers().testFlag(Qt::ShiftModifier);
    movecaret(positionat(event->position().toPoint()), extending ? Selecting::yes : Selecting::no);
}

void Textpane::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a quick pair counts as an ordinary click: it places the caret and
    // selects no word.
    mousePressEvent(event);
}

void Textpane::mouseMoveEvent(QMouseEvent *event)
{
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // Dragging beyond the view scrolls it, by the caret's being kept in view.
    wantedx_ = -1;
    movecaret(positionat(event->position().toPoint()), Selecting::yes);
}

void Textpane::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const auto add = [&menu, this](const QString &caption, QKeySequence::StandardKey key,
                                   bool enabled, auto &&command) {
        QAction *action = menu.addAction(caption);
        action->setShortcut(key);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    // Taken once when the menu opens; it decides whether cut and copy are enabled.
    const bool selected = anchor_ != caret_;
    if (!isReadOnly())
        add(QStringLiteral("剪切"), QKeySequence::Cut, selected, [this] { cut(); });
    add(QStringLiteral("复制"), QKeySequence::Copy, selected, [this] { copy(); });
    if (!isReadOnly()) {
        add(QStringLiteral("粘贴"), QKeySequence::Paste,
            !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    }
    menu.addSeparator();
    add(QStringLiteral("全选"), QKeySequence::SelectAll, !text_.isEmpty(), [this] { selectall(); });
    // Returns only after the menu has closed, which is why the menu can live on the stack.
    menu.exec(event->globalPos());
}

void Textpane::inputMethodEvent(QInputMethodEvent *event)
{
    // What an input method composes shows in its own window; only what it commits is typed.
    if (!isReadOnly() && !event->commitString().isEmpty())
        replaceselection(event->commitString());
    // Accepted in a read-only pane too, where the text is dropped.
    event->accept();
}

QVariant Textpane::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !isReadOnly();
    case Qt::ImCursorRectangle:
        // The caret's rectangle is relative to the viewport, while the input method expects the
        // widget's coordinates.
        return caretrect(caret_).translated(viewport()->pos());
    case Qt::ImFont:
        return drawnfont_;
    case Qt::ImCursorPosition:
        return caret_ - linestart(lineof(caret_));
    case Qt::ImAnchorPosition:
        // The surrounding text given out is the caret's line alone, so both positions count from
        // its start, and an anchor on another line is cut to this one. With the line starting at
        // 10, the caret at 14 and the anchor at 3, the cursor is 4 and the anchor 0.
        return std::clamp(anchor_, linestart(lineof(caret_)), lineend(lineof(caret_))) -
            linestart(lineof(caret_));
    case Qt::ImSurroundingText:
        return linetext(lineof(caret_)).toString();
    case Qt::ImCurrentSelection:
        return selectedtext();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void Textpane::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret and the palette's colours depend on the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void Textpane::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void Textpane::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Both ranges and page steps follow from the viewport's size.
    updatescrollbars();
}

void Textpane::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fontchanged();
}

void Textpane::scrollContentsBy(int, int)
{
    // The distances are not used: the vertical one counts lines, not pixels, so the viewport is
    // painted anew instead of being shifted.
    viewport()->update();
}

} // namespace quillamy::windows
