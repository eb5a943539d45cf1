#pragma once

// The multi-line text pane that every window uses: both scroll bars as needed, no line wrap, and
// a text whose lines end with CR LF, as the program writes every line.
//
// The pane keeps its text as one string and the offsets at which its lines start, and lays out
// and draws only the lines in view. Filling it is one pass over the text, however many lines it
// has; a line's width is the sum of its characters' advances in the pane's font, which the pane
// looks up once per character and font. Control characters, the tab among them, are drawn as
// one blank each.

#include <QAbstractScrollArea>
#include <QAction>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <unordered_map>
#include <vector>

namespace quillamy::windows {

enum class Editing { readonly, editable };

class TextPane : public QAbstractScrollArea
{
    // For assistive technology, whose view of the pane (windows/widgets/accessibletextpane.h)
    // finds it by its class name.
    Q_OBJECT

public:
    explicit TextPane(Editing editing, QWidget *parent = nullptr);

    // Replaces the whole text and shows it from the top, with the caret at its start.
    void setText(QString text);
    // The pane's text, line ends included: what it was last given, with what the user typed in
    // an editable pane.
    [[nodiscard]] const QString &text() const { return text_; }
    [[nodiscard]] bool isReadOnly() const { return editing_ == Editing::readonly; }

    // The lines are what the line ends (CR LF, a lone CR, a lone LF) separate, so a text that
    // ends with a line end has an empty line after it, where Ctrl+End puts the caret. Lines are
    // numbered from 0.
    [[nodiscard]] qsizetype lineCount() const { return static_cast<qsizetype>(starts_.size()); }
    [[nodiscard]] qsizetype firstVisibleLine() const;
    // The number of lines that the view shows whole.
    [[nodiscard]] qsizetype visibleLines() const;

    // The caret and the other end of the selection, as positions in the text from 0 to its
    // length; the selection is the text between them.
    [[nodiscard]] qsizetype caret() const { return caret_; }
    [[nodiscard]] qsizetype anchor() const { return anchor_; }
    // The selected text as it stands in the text, line ends included.
    [[nodiscard]] QString selectedText() const;
    // Where the caret is drawn when it stands at `position`, in the coordinates of the viewport.
    [[nodiscard]] QRect caretRect(qsizetype position) const;

    void selectAll();
    // Selects the text from `anchor` to `caret`, clamped to the text, and shows the caret.
    void select(qsizetype anchor, qsizetype caret);
    // Selects the text of line `line`, without its line end, and scrolls it into view: to the
    // middle of the view when it was out of it.
    void selectLine(qsizetype line);
    // Puts the selected text on the clipboard; with nothing selected, the clipboard stays.
    void copy() const;
    // The position nearest to `point`, in the coordinates of the viewport.
    [[nodiscard]] qsizetype positionAt(QPoint point) const;

    // Called with the text of the line that the user double-clicks, or on which the caret stands
    // when the user presses Enter. When it returns true, the Enter key has done its work and
    // edits nothing.
    std::function<bool(QStringView line)> onActivateLine;

    // Adds `action` (a submenu's too) to the end of the context menu, behind a separator, for
    // the owner's own commands. The owner keeps the action.
    void addContextAction(QAction *action);
    [[nodiscard]] const QList<QAction *> &contextActions() const { return contextActions_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Move {
        previousCharacter,
        nextCharacter,
        previousLine,
        nextLine,
        previousPage,
        nextPage,
        startOfLine,
        endOfLine,
        startOfText,
        endOfText
    };
    enum class Selecting { no, yes };

    // The advance of the character at `column` of `line` (one code unit, or a surrogate pair
    // together), and in `units` how many code units it takes.
    [[nodiscard]] qreal advance(QStringView line, qsizetype column, qsizetype &units) const;
    [[nodiscard]] float unitAdvance(char16_t unit) const;
    [[nodiscard]] qreal width(QStringView line, qsizetype columns) const;
    // The column of `line` whose caret place is nearest to `x`, measured from the line's start.
    [[nodiscard]] qsizetype columnAt(QStringView line, qreal x) const;

    [[nodiscard]] qsizetype lineOf(qsizetype position) const;
    [[nodiscard]] qsizetype lineStart(qsizetype line) const;
    // Where the line's own text ends and its line end begins.
    [[nodiscard]] qsizetype lineEnd(qsizetype line) const;
    [[nodiscard]] QStringView linetext(qsizetype line) const;
    [[nodiscard]] qsizetype moved(Move move) const;

    // The keys that move the caret, with or without selecting; false for any other key.
    bool moveByKey(QKeyEvent *event);
    // The keys that edit an editable pane; false for a key that does not.
    bool editByKey(QKeyEvent *event);

    // Finds the lines and the widest of them, for the whole text.
    void layoutLines();
    void fontChanged();
    void updateScrollBars();
    void moveCaret(qsizetype position, Selecting selecting);
    // Puts a selection into X's primary selection, for a middle click elsewhere, and tells
    // assistive technology about it.
    void offerSelection() const;
    // Tells assistive technology that the text from `position` changed from `removed` to
    // `inserted`.
    void textChanged(qsizetype position, const QString &removed, const QString &inserted);
    void ensureCaretVisible();
    // Replaces the selection by `inserted`, in an editable pane, and puts the caret behind it.
    void replaceSelection(QStringView inserted);
    void paste();
    void cut();

    Editing editing_;
    QString text_;
    std::vector<qsizetype> starts_ {0};
    qreal widest_ = 0;
    qsizetype anchor_ = 0;
    qsizetype caret_ = 0;
    // Up and down keep to the column where the caret was put, across shorter lines.
    qreal wantedX_ = -1;

    // The widget's font without kerning, so that a drawn run of characters is as wide as the sum
    // of their advances.
    QFont drawnFont_;
    QFontMetricsF metrics_;
    int lineHeight_ = 1;
    qreal ascent_ = 0;
    // The advance of every code unit of the Basic Multilingual Plane met so far, or a negative
    // number for one not yet looked up.
    mutable std::vector<float> advances_;
    // The same for the characters beyond it, which take a surrogate pair.
    mutable std::unordered_map<char32_t, float> pairAdvances_;

    QList<QAction *> contextActions_;
};

} // namespace quillamy::windows
