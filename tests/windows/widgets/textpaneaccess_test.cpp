// The text pane for everyone: its text, caret and selection as assistive technology sees and
// sets them, and a selection offered as X's primary selection. The primary selection needs a
// window system that has one: on the offscreen platform its test is skipped, and the same program
// runs it under Xvfb.

#include "windows/widgets/textpane.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <memory>

using quillamy::windows::Editing;
using quillamy::windows::TextPane;

// These tests drive a read-only and an editable pane in one shown window, setting and reading them
// through Qt's accessibility interfaces and checking the answers against the pane's own caret,
// anchor and selection. Text offsets are UTF-16 units and a line break counts as two, which the
// expected numbers below depend on. The window and both panes are built anew for each test, so no
// caret or selection carries over.
class TextPaneAccessTest : public QObject
{
    Q_OBJECT

private:
    // Owns both panes as their Qt parent, so resetting it deletes them; the raw pointers below are
    // valid only from init() to cleanup().
    std::unique_ptr<QWidget> window;
    TextPane *pane = nullptr;
    TextPane *editable = nullptr;

    // Null when the pane has no accessible interface or the interface has no text part. Qt keeps
    // ownership of what it returns, so callers must not delete it.
    QAccessibleTextInterface *textOf(TextPane *shown) const
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(shown);
        return accessible != nullptr ? accessible->textInterface() : nullptr;
    }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 240);
        pane = new TextPane(Editing::readonly, window.get());
        pane->setGeometry(0, 0, 300, 200);
        editable = new TextPane(Editing::editable, window.get());
        editable->setGeometry(320, 0, 300, 200);
        window->show();
        // Geometry and screen positions are dependable only once the window is exposed. A failure
        // here keeps the test itself from running.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        pane->setFocus();
    }

    void cleanup() { window.reset(); }

    void thePaneIsATextOfManyLines()
    {
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(pane);
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->role(), QAccessible::EditableText);
        QVERIFY(shown->state().readOnly);
        QVERIFY(!shown->state().editable);
        QVERIFY(shown->state().multiLine);
        QVERIFY(shown->state().focusable);
        // Compared with hasFocus() and not with true, since the window system decides whether the
        // window becomes active.
        QCOMPARE(shown->state().focused, pane->hasFocus());
        QVERIFY(QAccessible::queryAccessibleInterface(editable)->state().editable);
        QVERIFY(!QAccessible::queryAccessibleInterface(editable)->state().readOnly);
    }

    void itsTextCaretAndSelectionAreShown()
    {
        // The first line takes offsets 0 to 8 with its break, so the second starts at 9. The note
        // at the end is a surrogate pair and counts as two, which makes 33 units in all.
        const QString text = QStringLiteral("[ti:晚风]\r\n1------   [00:01]歌词 🎵\r\n");
        pane->setText(text);
        QAccessibleTextInterface *shown = textOf(pane);
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->characterCount(), text.size());
        QCOMPARE(shown->text(0, shown->characterCount()), text);
        // The end offset is exclusive: 4 and 5 are the two Chinese characters after "[ti:".
        QCOMPARE(shown->text(4, 6), QStringLiteral("晚风"));
        QCOMPARE(QAccessible::queryAccessibleInterface(pane)->text(QAccessible::Value), text);
        QCOMPARE(shown->cursorPosition(), 0);
        QCOMPARE(shown->selectionCount(), 0);

        QTest::keyClick(pane, Qt::Key_Down);
        QCOMPARE(shown->cursorPosition(), 9);
        QTest::keyClick(pane, Qt::Key_End, Qt::ShiftModifier);
        // End stops before the line break, at 33 - 2 = 31.
        QCOMPARE(shown->cursorPosition(), text.size() - 2);
        QCOMPARE(shown->selectionCount(), 1);
        // Starting from -1 makes the comparison fail if selection() leaves the values unset.
        int start = -1;
        int end = -1;
        shown->selection(0, &start, &end);
        QCOMPARE(start, 9);
        QCOMPARE(end, text.size() - 2);
        // The text at the caret, as a screen reader reads a line.
        int lineStart = -1;
        int lineEnd = -1;
        // Trimmed, so the check holds whether or not the line comes with its break.
        QCOMPARE(shown->textAtOffset(3, QAccessible::LineBoundary, &lineStart, &lineEnd).trimmed(),
                 QStringLiteral("[ti:晚风]"));

        // A character's place is on the screen, inside the pane.
        const QRect place = shown->characterRect(4);
        QVERIFY(place.isValid());
        QVERIFY(pane->viewport()->rect().contains(pane->viewport()->mapFromGlobal(place.center())));
        // The way back from a point to an offset must agree with the way there.
        QCOMPARE(shown->offsetAtPoint(place.center()), 4);
    }

    void assistiveTechnologyMovesTheCaretAndSelects()
    {
        pane->setText(QStringLiteral("abc\r\ndef\r\n"));
        QAccessibleTextInterface *shown = textOf(pane);
        shown->setCursorPosition(6);
        QCOMPARE(pane->caret(), 6);
        QCOMPARE(pane->selectedText(), QString());
        // With "abc" at 0 to 2 and the break at 3 and 4, "def" starts at 5. The range 1 to 7
        // therefore takes in "bc", the break and "de", with the anchor at its start and the caret
        // at its end.
        shown->setSelection(0, 1, 7);
        QCOMPARE(pane->anchor(), 1);
        QCOMPARE(pane->caret(), 7);
        QCOMPARE(pane->selectedText(), QStringLiteral("bc\r\nde"));
        shown->removeSelection(0);
        QCOMPARE(shown->selectionCount(), 0);
        shown->addSelection(0, 3);
        QCOMPARE(pane->selectedText(), QStringLiteral("abc"));
    }

    void aSelectionFillsThePrimarySelection()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("this window system has no primary selection; the run under Xvfb has one");
        pane->setText(QStringLiteral("first line\r\nsecond line\r\n"));
        // A known value put there first, so that the next comparison passes only if the pane
        // replaced it.
        clipboard->setText(QStringLiteral("before"), QClipboard::Selection);

        // Selecting by keys.
        QTest::keyClick(pane, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("first line"));
        // The clipboard itself is left alone.
        const QString board = clipboard->text(QClipboard::Clipboard);

        // By dragging the mouse: offered when the button is let go.
        const QRect second = pane->caretRect(12);
        // Offset 12 starts the second line, after ten characters and a two-unit break, and 18 ends
        // "second". One pixel right of each caret edge still falls nearest to that edge, and the
        // shared height keeps the drag on one line.
        const QPoint from(second.left() + 1, second.center().y());
        const QPoint to(pane->caretRect(18).left() + 1, second.center().y());
        QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(pane->viewport(), to);
        QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(pane->selectedText(), QStringLiteral("second"));
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("second"));

        // Select all; a click that selects nothing leaves the primary selection as it was.
        QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(clipboard->text(QClipboard::Selection), pane->text());
        // The click drops the pane's selection, yet the whole text must still be on offer.
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, from);
        QCOMPARE(clipboard->text(QClipboard::Selection), pane->text());
        QCOMPARE(clipboard->text(QClipboard::Clipboard), board);
    }
};

QTEST_MAIN(TextPaneAccessTest)
#include "textpaneaccess_test.moc"
