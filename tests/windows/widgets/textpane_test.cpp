// The text pane through real key, mouse, wheel and input-method events: the caret and the
// selection, copying, scrolling both ways, the focus order, and typing into an editable pane.
//
// Copying puts the selected text on the clipboard exactly as it stands in the pane's text, so
// "select all" copies the text with its final line end: the clipboard then equals text().

#include "platform/desktop/fonts.h"
#include "windows/widgets/textpane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using quillamy::windows::Editing;
using quillamy::windows::TextPane;

// Lets the enum be stored in a QVariant, which the data columns and QFETCH use. The macro has to
// stand at global scope.
Q_DECLARE_METATYPE(Editing)

// How a selection is made with the mouse: dragging, or a click and a shift-click.
enum class Click { drag, shift };
// The declaration above needs this enum to be visible at global scope, so it stands before the
// unnamed namespace.
Q_DECLARE_METATYPE(Click)

namespace {

// A marker that tells "nothing was copied" from "an empty text was copied".
const QString untouched = QStringLiteral("clipboard before the copy");

// Packs a key and its modifiers into one int, so that a data row can hold a whole key sequence as
// a QList<int>. press() takes the ints apart again.
int key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyCombination(modifiers, pressed).toCombined();
}

void press(QWidget *widget, const QList<int> &keys)
{
    // The keys are sent strictly in order, as later ones depend on the caret and the selection
    // that earlier ones left.
    for (int combined : keys) {
        const QKeyCombination combination = QKeyCombination::fromCombined(combined);
        QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
    }
}

// What Ctrl+C puts on the clipboard, which holds `untouched` before.
QString copied(TextPane *pane)
{
    // Set again on each call, so text left by an earlier copy cannot pass for the result of this
    // one.
    QGuiApplication::clipboard()->setText(untouched);
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

// Fills the pane and lets the window settle, as the event loop does after a command: the scroll
// bars show or hide only then.
void fill(TextPane *pane, const QString &text)
{
    pane->setText(text);
    QCoreApplication::processEvents();
}

// Ends with a line end, so a pane shows one more, empty, line: a count of 2 gives three lines. The
// size of the result is also the offset where the line with index `count` starts, which the tests
// below use to compute caret places.
QString numberedLines(int count)
{
    QString text;
    for (int line = 1; line <= count; ++line)
        text += QStringLiteral("第%1行\r\n").arg(line);
    return text;
}

// A window with a button, a read-only pane, a button and an editable pane, in that tab order.
struct Window
{
    // The member initialisers below have already created the widgets when this body runs, so it
    // can place them and chain the tab order pair by pair.
    Window()
    {
        window.resize(700, 260);
        // The names serve the focus test, which records the order of the widgets by them.
        first->setObjectName(QStringLiteral("First"));
        pane->setObjectName(QStringLiteral("Pane"));
        second->setObjectName(QStringLiteral("Second"));
        editable->setObjectName(QStringLiteral("Editable"));
        first->setGeometry(0, 0, 60, 30);
        pane->setGeometry(0, 30, 300, 200);
        pane->setFont(quillamy::desktop::windowFont(quillamy::desktop::kaiti, 12));
        second->setGeometry(300, 0, 60, 30);
        editable->setGeometry(350, 30, 300, 200);
        QWidget::setTabOrder(first, pane);
        QWidget::setTabOrder(pane, second);
        QWidget::setTabOrder(second, editable);
        window.show();
    }

    // Declared first because the widgets below take it as their parent. It also deletes them, so
    // the raw pointers need no cleanup.
    QWidget window;
    QPushButton *first = new QPushButton(QStringLiteral("一"), &window);
    TextPane *pane = new TextPane(Editing::readonly, &window);
    QPushButton *second = new QPushButton(QStringLiteral("二"), &window);
    TextPane *editable = new TextPane(Editing::editable, &window);
};

} // namespace

// Most tests fill a pane, send it events and compare the selection, the caret or the text. Offsets
// count UTF-16 units of the pane's text, line ends included.
class TextPaneTest : public QObject
{
    Q_OBJECT

private:
    // Built anew for each test function and each data row, so caret, scroll place and focus do not
    // carry over. The clipboard belongs to the application and does carry over.
    std::unique_ptr<Window> window;

    TextPane *pane() const { return window->pane; }
    // Mouse and wheel events are sent to the viewport and caretRect() is used in its coordinates,
    // while key events go to the pane itself.
    QWidget *viewport() const { return window->pane->viewport(); }

private slots:
    void init()
    {
        window = std::make_unique<Window>();
        // The checks on scroll bars and visible lines need a window that is really on the screen
        // with its final size.
        QVERIFY(QTest::qWaitForWindowExposed(&window->window));
    }

    void cleanup() { window.reset(); }

    void keysMoveTheCaretAndSelect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("selected");

        // Offsets in this text: abc is 0 to 2, its CR LF 3 and 4, def 5 to 7, the last CR LF 8 and
        // 9. The end is 10, on an empty third line.
        const QString two = QStringLiteral("abc\r\ndef\r\n");
        // Right puts the caret at 1, Shift+Down takes it to the same column of the next line at 6,
        // and Shift+Right to 7. The selection runs from 1 up to 7.
        QTest::newRow("part of two lines")
            << two
            << QList {key(Qt::Key_Right), key(Qt::Key_Down, Qt::ShiftModifier),
                      key(Qt::Key_Right, Qt::ShiftModifier)}
            << QStringLiteral("bc\r\nde");
        QTest::newRow("to the end of the line")
            << two << QList {key(Qt::Key_End, Qt::ShiftModifier)} << QStringLiteral("abc");
        // End stops in front of the CR at 3, and one step right goes to 5: the caret passes CR LF
        // as a unit and does not stop between the two.
        QTest::newRow("the line end alone")
            << two << QList {key(Qt::Key_End), key(Qt::Key_Right, Qt::ShiftModifier)}
            << QStringLiteral("\r\n");
        QTest::newRow("back over a line end")
            << two << QList {key(Qt::Key_Down), key(Qt::Key_Left, Qt::ShiftModifier)}
            << QStringLiteral("\r\n");
        QTest::newRow("select all") << two << QList {key(Qt::Key_A, Qt::ControlModifier)} << two;
        // The caret ends up before the place where the selection began; the selected text still
        // reads forwards.
        QTest::newRow("from the end to the start")
            << two
            << QList {key(Qt::Key_End, Qt::ControlModifier),
                      key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier)}
            << two;
        QTest::newRow("the start to the end")
            << two << QList {key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier)} << two;
        // Ctrl+End stands on the empty line at 10, so one line up is 5, the start of def.
        QTest::newRow("the last line with its line end")
            << two
            << QList {key(Qt::Key_End, Qt::ControlModifier), key(Qt::Key_Up, Qt::ShiftModifier)}
            << QStringLiteral("def\r\n");
        // Shift+End leaves the caret at 3. The plain Left moves on from there to 2 and does not
        // jump to the start of the selection, so the next step selects the b between 1 and 2.
        QTest::newRow("a move without shift drops the selection")
            << two
            << QList {key(Qt::Key_End, Qt::ShiftModifier), key(Qt::Key_Left),
                      key(Qt::Key_Left, Qt::ShiftModifier)}
            << QStringLiteral("b");
        // The middle line holds the caret at column 1, yet the next Down returns it to column 6.
        // Had the column been lost, Shift+Home would select just "a".
        QTest::newRow("up and down keep the column across a short line")
            << QStringLiteral("abcdef\r\nx\r\nabcdef")
            << QList {key(Qt::Key_End), key(Qt::Key_Down), key(Qt::Key_Down),
                      key(Qt::Key_Home, Qt::ShiftModifier)}
            << QStringLiteral("abcdef");
        QTest::newRow("Chinese text")
            << QStringLiteral("歌词一\r\n第二行\r\n")
            << QList {key(Qt::Key_Right), key(Qt::Key_Down, Qt::ShiftModifier)}
            << QStringLiteral("词一\r\n第");
        // LF, CR LF and CR each end a line, and three steps down reach the d. The copy must keep
        // the three kinds as they are.
        QTest::newRow("the text's own line ends")
            << QStringLiteral("a\nb\r\nc\rd")
            << QList {key(Qt::Key_Down, Qt::ShiftModifier), key(Qt::Key_Down, Qt::ShiftModifier),
                      key(Qt::Key_Down, Qt::ShiftModifier)}
            << QStringLiteral("a\nb\r\nc\r");
        // The emoji takes two UTF-16 units, and one key press has to pass both or half a character
        // would be copied.
        QTest::newRow("a character outside the basic plane")
            << QStringLiteral("x😀y")
            << QList {key(Qt::Key_Right), key(Qt::Key_Right, Qt::ShiftModifier)}
            << QStringLiteral("😀");
        // A plain move makes no selection, which leads to the clipboard check with the marker
        // text.
        QTest::newRow("nothing selected") << two << QList {key(Qt::Key_Down)} << QString();
        QTest::newRow("an empty text")
            << QString() << QList {key(Qt::Key_A, Qt::ControlModifier)} << QString();
    }

    void keysMoveTheCaretAndSelect()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        fill(pane(), text);
        press(pane(), keys);
        QCOMPARE(pane()->selectedText(), selected);
        // With nothing selected, copying leaves the clipboard as it was.
        QCOMPARE(copied(pane()), selected.isEmpty() ? untouched : selected);
        QCOMPARE(pane()->text(), text);
    }

    void theMouseMovesTheCaretAndSelects_data()
    {
        // Both places are offsets into "abc\r\ndef\r\n", turned into pixels by caretRect() when
        // the test runs. So 1 stands before b and 7 before f.
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("released");
        // Where the pointer is let go, from the caret place of `released`.
        QTest::addColumn<QPoint>("beyond");
        QTest::addColumn<Click>("click");
        QTest::addColumn<QString>("selected");

        QTest::newRow("drag over part of two lines")
            << 1 << 7 << QPoint() << Click::drag << QStringLiteral("bc\r\nde");
        QTest::newRow("drag backwards")
            << 7 << 1 << QPoint() << Click::drag << QStringLiteral("bc\r\nde");
        QTest::newRow("click and shift-click")
            << 1 << 7 << QPoint() << Click::shift << QStringLiteral("bc\r\nde");
        // Far to the right of the line the caret goes to the line's end at 8, so f is taken too
        // but not the line end.
        QTest::newRow("drag past the end of a line")
            << 1 << 7 << QPoint(200, 0) << Click::drag << QStringLiteral("bc\r\ndef");
        // Below the text the caret goes to the very end at 10, which brings in the last line end.
        QTest::newRow("drag below the last line")
            << 1 << 7 << QPoint(0, 150) << Click::drag << QStringLiteral("bc\r\ndef\r\n");
        // From 6 the pointer goes 40 pixels left, beyond the line's start, and the caret stays at
        // 5 on the same line. With the press at 7 this selects "de".
        QTest::newRow("drag left of the text")
            << 7 << 6 << QPoint(-40, 0) << Click::drag << QStringLiteral("de");
        // Two pixels right of 6 is still nearer to the front of the e, so the caret falls back to
        // 6. The next row is the mirror case: two pixels left of 7 round up to 7.
        QTest::newRow("let go in the first half of a character")
            << 1 << 6 << QPoint(2, 0) << Click::drag << QStringLiteral("bc\r\nd");
        QTest::newRow("let go in the second half of a character")
            << 1 << 7 << QPoint(-2, 0) << Click::drag << QStringLiteral("bc\r\nde");
        QTest::newRow("a click selects nothing") << 6 << 6 << QPoint() << Click::drag << QString();
    }

    void theMouseMovesTheCaretAndSelects()
    {
        QFETCH(int, pressed);
        QFETCH(int, released);
        QFETCH(QPoint, beyond);
        QFETCH(Click, click);
        QFETCH(QString, selected);
        fill(pane(), QStringLiteral("abc\r\ndef\r\n"));
        const QPoint from = pane()->caretRect(pressed).center();
        const QPoint to = pane()->caretRect(released).center() + beyond;
        // Here the first click is complete before the second, so the selection must start from the
        // caret it left and not from a held button.
        if (click == Click::shift) {
            QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, to);
        } else {
            QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
            // The move comes while the button is down; without it there would be no drag for the
            // pane to follow.
            QTest::mouseMove(viewport(), to);
            QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, to);
        }
        QCOMPARE(pane()->selectedText(), selected);
        QCOMPARE(copied(pane()), selected.isEmpty() ? untouched : selected);
        // The viewport gets the click, but the focus has to land on the pane, where key events are
        // handled.
        QCOMPARE(QApplication::focusWidget(), pane());
    }

    void theCaretStandsBetweenCharacters_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("Latin") << QStringLiteral("[00:01.00]Moon river");
        QTest::newRow("Chinese") << QStringLiteral("月亮代表我的心");
        // Narrow and wide characters in one line catch a caret that is placed by counting columns
        // of equal width.
        QTest::newRow("mixed widths") << QStringLiteral("1------   [00:01.00]晚风 wind 里的灯");
    }

    void theCaretStandsBetweenCharacters()
    {
        // The caret stands where the characters before it end when drawn in the pane's font.
        QFETCH(QString, line);
        fill(pane(), line + QStringLiteral("\r\n"));
        QFont font = pane()->font();
        // With kerning, the width of a character would depend on its neighbour, and the measured
        // prefixes could differ from the caret places.
        font.setKerning(false);
        const QFontMetricsF metrics(font);
        // Taking the caret's place at 0 as the origin leaves any margin of the pane out of the
        // comparison.
        const int start = pane()->caretRect(0).x();
        // Runs to the line's size inclusive, so the place after the last character is checked as
        // well.
        for (qsizetype column = 1; column <= line.size(); ++column) {
            const qreal expected = metrics.horizontalAdvance(line.left(column));
            // caretRect() gives whole pixels while the measured width is fractional, hence the
            // tolerance of one pixel.
            QVERIFY2(qAbs(pane()->caretRect(column).x() - start - expected) <= 1.0,
                     qPrintable(QStringLiteral("column %1").arg(column)));
        }
    }

    void theLastLinesScrollIntoView()
    {
        // Ctrl+End shows the last lines of 100,000; the line before the caret is the last one.
        const int count = 100000;
        fill(pane(), numberedLines(count));
        // The extra line is the empty one after the last line end.
        QCOMPARE(pane()->lineCount(), count + 1);
        QTest::keyClick(pane(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(pane()->verticalScrollBar()->value(), pane()->verticalScrollBar()->maximum());
        // The view ends exactly on the last line, with no blank space scrolled in below it.
        QCOMPARE(pane()->firstVisibleLine() + pane()->visibleLines(), pane()->lineCount());
        QVERIFY(viewport()->rect().contains(pane()->caretRect(pane()->caret())));
        QTest::keyClick(pane(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(copied(pane()), QStringLiteral("第100000行\r\n"));

        QTest::keyClick(pane(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(pane()->firstVisibleLine(), 0);
        QCOMPARE(pane()->caret(), 0);
    }

    void pageKeysTurnTheViewByAPage()
    {
        // A page key turns the view and the caret by the lines in view.
        fill(pane(), numberedLines(1000));
        const qsizetype page = pane()->visibleLines();
        // The page size depends on the font and the height of the pane. In a view of a line or
        // two, turning by a page could hardly be told from moving by a line.
        QVERIFY(page > 2);
        QTest::keyClick(pane(), Qt::Key_PageDown);
        QTest::keyClick(pane(), Qt::Key_PageDown);
        QCOMPARE(pane()->firstVisibleLine(), 2 * page);
        QTest::keyClick(pane(), Qt::Key_PageUp, Qt::ShiftModifier);
        QCOMPARE(pane()->firstVisibleLine(), page);
        QCOMPARE(pane()->selectedText(),
                 numberedLines(static_cast<int>(2 * page))
                     .mid(numberedLines(static_cast<int>(page)).size()));
    }

    void selectLineSelectsItsTextAndBringsItIntoView()
    {
        fill(pane(), numberedLines(1000));
        const qsizetype page = pane()->visibleLines();
        QVERIFY(page > 2);
        // Far out of view: the line comes to the middle of the view.
        pane()->selectLine(500);
        // Line indexes start at 0 and the numbers in the text at 1, so index 500 shows 501. The
        // line end is not part of the selection.
        QCOMPARE(pane()->selectedText(), QStringLiteral("第501行"));
        // The division drops a remainder: with 9 lines in view, the first one would be 496.
        QCOMPARE(pane()->firstVisibleLine(), 500 - page / 2);
        // The caret stands at the start of the selected line and not at its end, which keeps the
        // start of a long line in sight.
        QCOMPARE(pane()->caret(), numberedLines(500).size());
        // A line in view leaves the view as it is.
        const qsizetype first = pane()->firstVisibleLine();
        pane()->selectLine(first + 1);
        QCOMPARE(pane()->firstVisibleLine(), first);
        // Index first + 1 carries the number first + 2, for the same reason as above.
        QCOMPARE(pane()->selectedText(), QStringLiteral("第%1行").arg(first + 2));
        // The empty line after the last line end selects nothing.
        pane()->selectLine(1000);
        // The selection of the line chosen before must be gone, not left standing.
        QCOMPARE(pane()->selectedText(), QString());
        QCOMPARE(pane()->firstVisibleLine() + page, pane()->lineCount());
    }

    void activatingALineTellsItsText()
    {
        TextPane *edit = window->editable;
        fill(edit, QStringLiteral("one\r\ntwo\r\nthree"));
        QStringList told;
        // Captured by reference, so the test can change the handler's answer halfway through.
        bool taken = true;
        edit->onActivateLine = [&](QStringView line) {
            told.append(line.toString());
            return taken;
        };
        // "one" and its CR LF take offsets 0 to 4, so 5 is the start of "two".
        const QRect second = edit->caretRect(5);
        // The eight pixels move the pointer off the caret place and onto the letters of the line.
        QTest::mouseDClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(second.x() + 8, second.center().y()));
        QCOMPARE(told, QStringList {QStringLiteral("two")});
        QCOMPARE(edit->text(), QStringLiteral("one\r\ntwo\r\nthree"));

        // Enter on a line that the handler takes edits nothing; on one it leaves, it edits.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("one\r\ntwo\r\nthree"));
        taken = false;
        // Puts the caret at the line's start, whatever the double-click left, so that the split
        // below gives an empty line before "two".
        QTest::keyClick(edit, Qt::Key_Home);
        // The keypad's Enter comes with its own modifier, which must not make it count as a
        // modified key.
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(edit->text(), QStringLiteral("one\r\n\r\ntwo\r\nthree"));
        QCOMPARE(
            told,
            (QStringList {QStringLiteral("two"), QStringLiteral("two"), QStringLiteral("two")}));
        // Shift+Enter and other keys are not an activation.
        taken = true;
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(told.size(), 3);
        // The handler would have taken the line, but Shift+Enter does not ask it, and so a second
        // line break goes in.
        QCOMPARE(edit->text(), QStringLiteral("one\r\n\r\n\r\ntwo\r\nthree"));
    }

    void theWheelScrollsTheView()
    {
        fill(pane(), numberedLines(1000));
        const QPoint inside = viewport()->rect().center();
        // An angle of 120 is one notch of a common wheel, and the minus sign turns it towards the
        // user, which scrolls down.
        QWheelEvent turn(inside, viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the new place can be read without running the event loop.
        QApplication::sendEvent(viewport(), &turn);
        QCOMPARE(pane()->firstVisibleLine(), QApplication::wheelScrollLines());
        // The wheel turns the view, not the caret.
        QCOMPARE(pane()->caret(), 0);
    }

    void longLine()
    {
        // The three Latin letters at the end make it possible to tell from a copy that the caret
        // really is at the line's end.
        const QString longLine = QString(400, u'长') + QStringLiteral("end");
        fill(pane(), QStringLiteral("short\r\n") + longLine + QStringLiteral("\r\n"));
        QScrollBar *bar = pane()->horizontalScrollBar();
        // The bar can be seen here only because fill() has let the window process its events.
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        // The bar reaches the end of the longest line.
        QVERIFY(bar->maximum() + viewport()->width() >=
                QFontMetricsF(pane()->font()).horizontalAdvance(longLine));

        QTest::keyClick(pane(), Qt::Key_Down);
        QTest::keyClick(pane(), Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(viewport()->rect().contains(pane()->caretRect(pane()->caret())));
        QTest::keyClick(pane(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(pane(), Qt::Key_Left, Qt::ShiftModifier);
        // Two steps back from the end of "end" select its last two letters.
        QCOMPARE(copied(pane()), QStringLiteral("nd"));

        // The bar moves the text under a fixed caret place.
        const int before = pane()->caretRect(pane()->caret()).x();
        // End has left the bar at its maximum, so there is room to go back 100. The bar counts in
        // pixels: 100 less moves the text 100 pixels to the right.
        bar->setValue(bar->value() - 100);
        QCOMPARE(pane()->caretRect(pane()->caret()).x(), before + 100);

        QTest::keyClick(pane(), Qt::Key_Home);
        QCOMPARE(bar->value(), 0);

        fill(pane(), QStringLiteral("short\r\nlines\r\n"));
        // The range follows the longest line of the present text, so it must shrink again and not
        // keep the widest line seen so far.
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(!bar->isVisible());
    }

    void aNewTextShowsFromTheTop()
    {
        // Every fill shows its text from the top, with nothing selected.
        fill(pane(), numberedLines(500) + QString(300, u'长'));
        QTest::keyClick(pane(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        // These two checks make sure that the view was scrolled both ways, as otherwise the checks
        // after the second fill would hold by themselves.
        QVERIFY(pane()->firstVisibleLine() > 0);
        QVERIFY(pane()->horizontalScrollBar()->value() > 0);

        // Longer than the first text in lines, so the old scroll place would still be valid and a
        // return to the top has to come from a real reset.
        fill(pane(), numberedLines(600));
        QCOMPARE(pane()->firstVisibleLine(), 0);
        QCOMPARE(pane()->horizontalScrollBar()->value(), 0);
        QCOMPARE(pane()->caret(), 0);
        QCOMPARE(pane()->selectedText(), QString());
    }

    void theCaretIsDrawnOnlyWithTheFocus()
    {
        // A widget gets the keyboard focus only in an active window, and
        // QApplication::focusWidget() would otherwise be null.
        QVERIFY(QTest::qWaitForWindowActive(&window->window));
        // Strong focus accepts both Tab and a click, the two ways tried below.
        QCOMPARE(pane()->focusPolicy(), Qt::StrongFocus);
        window->editable->setText(QStringLiteral("x\r\n"));
        window->first->setFocus();
        QStringList order;
        for (int step = 0; step < 5; ++step) {
            // The key goes to whichever widget has the focus by now. Five steps over four widgets
            // also show the order wrapping round.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // Tab leaves both panes, the editable one too, and types nothing.
        QCOMPARE(order, (QStringList {"Pane", "Second", "Editable", "First", "Pane"}));
        QCOMPARE(window->editable->text(), QStringLiteral("x\r\n"));

        window->first->setFocus();
        QTest::mouseClick(window->editable->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), window->editable);
    }

    void anEditablePaneTakesTypingAndAReadOnlyOneDoesNot_data()
    {
        QTest::addColumn<Editing>("editing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys");
        // Text that an input method sends after the keys; an empty string means that no such event
        // is sent.
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("edited");

        const auto editable = Editing::editable;
        // A letter key without Shift types the small letter, so X and Y give "xy" at offset 1.
        QTest::newRow("typing at the caret")
            << editable << QStringLiteral("ab\r\n")
            << QList {key(Qt::Key_Right), key(Qt::Key_X), key(Qt::Key_Y)} << QString()
            << QStringLiteral("axyb\r\n");
        QTest::newRow("Enter splits a line with CR LF")
            << editable << QStringLiteral("ab") << QList {key(Qt::Key_Right), key(Qt::Key_Return)}
            << QString() << QStringLiteral("a\r\nb");
        QTest::newRow("typing on the new line")
            << editable << QStringLiteral("ab")
            << QList {key(Qt::Key_End), key(Qt::Key_Enter), key(Qt::Key_C)} << QString()
            << QStringLiteral("ab\r\nc");
        // The caret stands at 3, behind the CR LF, and one Backspace has to take both characters;
        // a CR left behind would still split the line.
        QTest::newRow("Backspace joins two lines")
            << editable << QStringLiteral("a\r\nb")
            << QList {key(Qt::Key_Down), key(Qt::Key_Home), key(Qt::Key_Backspace)} << QString()
            << QStringLiteral("ab");
        QTest::newRow("Delete at a line's end joins two lines")
            << editable << QStringLiteral("a\r\nb") << QList {key(Qt::Key_End), key(Qt::Key_Delete)}
            << QString() << QStringLiteral("ab");
        QTest::newRow("Backspace at the start does nothing")
            << editable << QStringLiteral("ab") << QList {key(Qt::Key_Backspace)} << QString()
            << QStringLiteral("ab");
        QTest::newRow("Backspace takes a character outside the basic plane whole")
            << editable << QStringLiteral("x😀") << QList {key(Qt::Key_End), key(Qt::Key_Backspace)}
            << QString() << QStringLiteral("x");
        // The caret is at 2, before the X. Deleting the X makes the CR at 1 and the LF at 2 one
        // line end, with the caret inside it. It has to move to 1, so the y lands before the pair.
        QTest::newRow("a CR and an LF that an edit joins keep the caret in front")
            << editable << QStringLiteral("a\rX\nb")
            << QList {key(Qt::Key_Down), key(Qt::Key_Delete), key(Qt::Key_Y)} << QString()
            << QStringLiteral("ay\r\nb");
        QTest::newRow("typing replaces the selection")
            << editable << QStringLiteral("abc\r\n")
            << QList {key(Qt::Key_End, Qt::ShiftModifier), key(Qt::Key_Z)} << QString()
            << QStringLiteral("z\r\n");
        // The selection runs from 1 to 6 and covers "bc", the line end and "d", so one Delete also
        // joins the two lines.
        QTest::newRow("Delete removes a selection over two lines")
            << editable << QStringLiteral("abc\r\ndef")
            << QList {key(Qt::Key_Right), key(Qt::Key_Down, Qt::ShiftModifier), key(Qt::Key_Delete)}
            << QString() << QStringLiteral("aef");
        // Cutting the a leaves "bc", and pasting it at the end gives "bca", which also shows that
        // the cut filled the clipboard.
        QTest::newRow("cut and paste")
            << editable << QStringLiteral("abc")
            << QList {key(Qt::Key_Right, Qt::ShiftModifier), key(Qt::Key_X, Qt::ControlModifier),
                      key(Qt::Key_End), key(Qt::Key_V, Qt::ControlModifier)}
            << QString() << QStringLiteral("bca");
        // Ctrl+End drops the selection first; pasting over it would replace the text by itself and
        // show nothing.
        QTest::newRow("copy and paste lines")
            << editable << QStringLiteral("ab\r\n")
            << QList {key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_C, Qt::ControlModifier),
                      key(Qt::Key_End, Qt::ControlModifier), key(Qt::Key_V, Qt::ControlModifier)}
            << QString() << QStringLiteral("ab\r\nab\r\n");
        // Some systems give a control character as the text of such a key, and it must not be
        // inserted.
        QTest::newRow("other Ctrl keys type nothing")
            << editable << QStringLiteral("ab") << QList {key(Qt::Key_B, Qt::ControlModifier)}
            << QString() << QStringLiteral("ab");
        QTest::newRow("an input method commits Chinese at the caret")
            << editable << QStringLiteral("ab\r\n") << QList {key(Qt::Key_Right)}
            << QStringLiteral("歌词") << QStringLiteral("a歌词b\r\n");
        // Tries typing, both deleting keys, paste, cut and an input method in one row; if one of
        // them got through, the text would differ.
        QTest::newRow("a read-only pane takes no typing")
            << Editing::readonly << QStringLiteral("ab\r\ncd")
            << QList {key(Qt::Key_Right),
                      key(Qt::Key_X),
                      key(Qt::Key_Return),
                      key(Qt::Key_Backspace),
                      key(Qt::Key_Delete),
                      key(Qt::Key_V, Qt::ControlModifier),
                      key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier),
                      key(Qt::Key_X, Qt::ControlModifier)}
            << QStringLiteral("歌词") << QStringLiteral("ab\r\ncd");
    }

    void anEditablePaneTakesTypingAndAReadOnlyOneDoesNot()
    {
        QFETCH(Editing, editing);
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        QFETCH(QString, committed);
        QFETCH(QString, edited);
        TextPane *edit = editing == Editing::editable ? window->editable : pane();
        QCOMPARE(edit->isReadOnly(), editing == Editing::readonly);
        // Filled beforehand so that Ctrl+V in the read-only pane has something to paste and a
        // wrong paste would show.
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        fill(edit, text);
        press(edit, keys);
        if (!committed.isEmpty()) {
            QInputMethodEvent commit;
            commit.setCommitString(committed);
            // Sent to the pane and not to its viewport, since the pane is what holds the focus.
            QApplication::sendEvent(edit, &commit);
        }
        QCOMPARE(edit->text(), edited);
        // The lines follow the edit.
        QCOMPARE(edit->lineCount(),
                 edited.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).size());
    }

    void anOwnersContextActionLeavesWhenItsOwnerDeletesIt()
    {
        // The actions belong to these pointers and not to the pane, which has to cope with either
        // one going away.
        auto kept = std::make_unique<QAction>(QStringLiteral("kept"));
        auto deleted = std::make_unique<QAction>(QStringLiteral("deleted"));
        pane()->addContextAction(kept.get());
        pane()->addContextAction(deleted.get());
        QCOMPARE(pane()->contextActions(), (QList<QAction *> {kept.get(), deleted.get()}));
        // Deletes the action without telling the pane. Its list must lose the entry by itself, or
        // it would hold a pointer to a deleted object.
        deleted.reset();
        QCOMPARE(pane()->contextActions(), QList<QAction *> {kept.get()});
    }
};

// The generated main runs the slots with init and cleanup around them, and pairs each slot with
// its _data slot by name, so the two must be renamed together.
QTEST_MAIN(TextPaneTest)
#include "textpane_test.moc"
