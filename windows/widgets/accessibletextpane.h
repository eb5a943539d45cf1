#pragma once

// The text pane as assistive technology sees it: an editable or read-only text of many lines, its
// characters, caret and selection, as QPlainTextEdit gives them. Offsets count the pane's text as
// it stands, line ends included.

#include <QAccessibleWidget>

namespace quillamy::windows {

class TextPane;

class AccessibleTextPane : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleTextPane(TextPane *pane);

    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    [[nodiscard]] void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    [[nodiscard]] int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] int cursorPosition() const override;
    void setCursorPosition(int position) override;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    [[nodiscard]] QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    [[nodiscard]] TextPane *pane() const;
};

// Registers the view above with Qt's accessibility, once; every text pane does it.
void installAccessibleTextPane();

} // namespace quillamy::windows
