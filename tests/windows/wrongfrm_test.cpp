// The problem window: its look, its list, and its life beside the main window.

#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>

#include <memory>

using namespace quillamy::test;
using quillamy::windows::Form1;
using quillamy::windows::TextPane;

namespace {

// How the user picks a line of the problem list.
enum class Gesture { doubleClick, enter };

// Header lines among the body lines, a problem on body line 2 near the top and one on body line
// 60 far below the first view: preview rows 3 and 63.
QByteArray jumpLyric()
{
    QByteArray bytes = "[ti:t]\r\n[ar:a]\r\n[00:01.00]one\r\n  x[00:02.00]two\r\n[al:b]\r\n";
    for (int bodyline = 3; bodyline <= 59; ++bodyline)
        bytes += "[00:03.00]filler " + QByteArray::number(bodyline) + "\r\n";
    bytes += "[by:c]\r\n[0x:00]sixty\r\n";
    // Twenty more lines keep row 63 away from the end of the preview.
    for (int bodyline = 61; bodyline <= 80; ++bodyline)
        bytes += "[00:04.00]filler " + QByteArray::number(bodyline) + "\r\n";
    return bytes;
}

// A point within line `line` of `pane`'s text, in the coordinates of its viewport.
QPoint pointOnLine(const TextPane *pane, int line)
{
    const QStringList shown = pane->text().split(QStringLiteral("\r\n"));
    qsizetype position = 0;
    for (int k = 0; k < line; ++k)
        position += shown.at(k).size() + 2;
    // The rectangle is that of the caret at the start of the line, so the point lies 12 pixels in
    // from there and halfway down the line. On an empty line it falls to the right of the caret.
    const QRect caret = pane->caretRect(position);
    return {caret.x() + 12, caret.center().y()};
}

// A double-click is the whole gesture. For Enter, a single click first puts the caret on the line,
// because the key acts on the line that holds the caret. Mouse events go to the viewport and keys
// to the pane itself.
void pick(TextPane *pane, int line, Gesture gesture)
{
    const QPoint point = pointOnLine(pane, line);
    if (gesture == Gesture::doubleClick) {
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        return;
    }
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::keyClick(pane, Qt::Key_Return);
}

} // namespace

// Lets a Gesture travel in a QVariant, which the test data table needs. The macro has to stand at
// global scope, after the enum is defined.
Q_DECLARE_METATYPE(Gesture)

class WrongfrmTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    // The file that the next load() opens; a test sets it through lyric() or directly.
    QString path;

    // Writes the loaded lyric file anew with `problems` problems, and loads it when asked.
    void lyric(int problems) { path = writeLyric(QStringLiteral("song.lrc"), badLyric(problems)); }
    // The answer is queued before the click, because the click is what asks for a file. Writing a
    // file does not load it: a test that needs the new file open calls this as well.
    void load()
    {
        ui->openAnswers.push_back(answer(path));
        QTest::mouseClick(control(form.get(), "Command1"), Qt::LeftButton);
    }
    // When the file has problems, the tests below expect the problem window to be up as soon as
    // this returns.
    void convert() { QTest::mouseClick(control(form.get(), "Command2"), Qt::LeftButton); }
    void showProblems() { QTest::mouseClick(control(form.get(), "Command5"), Qt::LeftButton); }
    // The main window and the problem window both have a "Command1", so the window passed in
    // decides which button is pressed.
    static void ok(QWidget *problemWindow)
    {
        QTest::mouseClick(control(problemWindow, "Command1"), Qt::LeftButton);
    }
    static QString count(QWidget *problemWindow)
    {
        return control<QLabel>(problemWindow, "Label2")->text();
    }
    static QString list(QWidget *problemWindow) { return pane(problemWindow, "Text1")->text(); }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        QVERIFY(openForm());
    }

    // The problem window has no parent widget, so Qt's parent ownership does not remove it with
    // the main window. One left over would be taken by the next test for its own.
    void cleanup()
    {
        closeForm();
        QVERIFY(shownProblemWindow() == nullptr);
    }

    void windowMatchesItsLayout()
    {
        lyric(1);
        load();
        convert();
        QWidget *problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        QCOMPARE(problemWindow->windowTitle(), QStringLiteral("错误统计"));
        QCOMPARE(problemWindow->size(), QSize(453, 291));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(problemWindow->minimumSize(), problemWindow->maximumSize());
        QVERIFY(problemWindow->parentWidget() == nullptr);
        QVERIFY(problemWindow->isWindow());
        // The main window has to stay usable while this one is open; later tests load, convert and
        // press its buttons in that state.
        QVERIFY(!problemWindow->isModal());
        QVERIFY(!problemWindow->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!problemWindow->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        // A null icon has the cache key 0, so this asks only that some icon is set.
        QCOMPARE(problemWindow->windowIcon().cacheKey() != 0, true);
        QCOMPARE(problemWindow->palette().color(QPalette::Window), QColor(224, 224, 224));

        struct Expected
        {
            const char *name;
            QRect place;
            QString caption;
            QColor background;
            QColor text;
            qreal points;
        };
        const QColor sentence(255, 255, 128);
        const QColor orange(255, 128, 0);
        // Neighbouring labels overlap by one pixel: the first ends at 40 + 185 = 225 while the
        // second starts at 224, and that one ends at 297 while the third starts at 296.
        const Expected labels[] = {
            {"Label1", {40, 8, 185, 25}, "此次转换共遇到以下", sentence, orange, 15},
            {"Label2", {224, 8, 73, 25}, "1", QColor(192, 255, 255), QColor(255, 0, 0), 18},
            {"Label3", {296, 8, 113, 25}, "处错误", sentence, orange, 15},
        };
        for (const Expected &expected : labels) {
            const QLabel *label = control<QLabel>(problemWindow, expected.name);
            QCOMPARE(label->geometry(), expected.place);
            QCOMPARE(label->text(), expected.caption);
            QCOMPARE(label->palette().color(QPalette::Window), expected.background);
            QCOMPARE(label->palette().color(QPalette::WindowText), expected.text);
            // family() gives the name that was asked for, whether or not the system has such a
            // font.
            QCOMPARE(label->font().family(), QStringLiteral("宋体"));
            QCOMPARE(label->font().pointSizeF(), expected.points);
        }
        QVERIFY(control<QLabel>(problemWindow, "Label1")->alignment().testFlag(Qt::AlignLeft));
        QVERIFY(control<QLabel>(problemWindow, "Label3")->alignment().testFlag(Qt::AlignHCenter));

        const quillamy::windows::TextPane *text1 = pane(problemWindow, "Text1");
        QCOMPARE(text1->geometry(), QRect(0, 40, 449, 209));
        // The list takes typing, which the tests on typed text and on Enter rely on.
        QVERIFY(!text1->isReadOnly());
        QCOMPARE(text1->frameShape(), QFrame::NoFrame);
        QCOMPARE(text1->palette().color(QPalette::Base), QColor(224, 224, 224));
        QCOMPARE(text1->palette().color(QPalette::Text), orange);
        QCOMPARE(text1->font().family(), QStringLiteral("楷体_GB2312"));
        QCOMPARE(text1->font().pointSizeF(), 12.0);

        const QPushButton *command1 = control(problemWindow, "Command1");
        QCOMPARE(command1->geometry(), QRect(136, 256, 185, 33));
        QCOMPARE(command1->text(), QStringLiteral("确  认"));
        QCOMPARE(command1->palette().color(QPalette::Button), QColor(255, 128, 255));
        QCOMPARE(command1->font().family(), QStringLiteral("宋体"));
        QCOMPARE(command1->font().pointSizeF(), 15.75);
        // QFontInfo tells the font really in use, which depends on what is installed, so either of
        // two families will do.
        QVERIFY(QFontInfo(command1->font()).family() == QStringLiteral("AR PL UMing CN") ||
                QFontInfo(command1->font()).family() == QStringLiteral("SimSun"));
    }

    // Twelve takes the numbering past nine, where the numbers grow to two digits.
    void theListNumbersEveryProblem_data()
    {
        QTest::addColumn<int>("problems");
        QTest::newRow("one") << 1;
        QTest::newRow("twelve") << 12;
    }

    void theListNumbersEveryProblem()
    {
        QFETCH(int, problems);
        lyric(problems);
        load();
        convert();
        QWidget *problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        QCOMPARE(count(problemWindow), QString::number(problems));
        QString expected;
        for (int k = 1; k <= problems; ++k)
            expected += QStringLiteral("*错误*%1   %2\r\n").arg(k).arg(badTagProblem(k));
        // The comparison is exact, including the break after the last problem.
        QCOMPARE(list(problemWindow), expected);
        // The row with one problem has no ninth or tenth line to look at.
        if (problems >= 10) {
            // Not aligned: the message of problem 10 starts one column further right.
            const QStringList shown = lines(list(problemWindow));
            // Index 8 is problem 9: four characters of "*错误*", one digit and three spaces put the
            // message at column 8. Problem 10 has two digits, so its message is at 9.
            QCOMPARE(shown.at(8).indexOf(u"正文"), 8);
            QCOMPARE(shown.at(9).indexOf(u"正文"), 9);
        }
    }

    void anOpenWindowComesForwardUnchanged()
    {
        lyric(1);
        load();
        convert();
        // A QPointer turns null when its window is destroyed, which is how the deletion is checked
        // further down.
        QPointer<QWidget> first = shownProblemWindow();
        QVERIFY(first != nullptr);
        const QString firstList = list(first);

        // The file changes and is converted again: the message tells the new count, and the
        // open window comes forward with its old count and list.
        lyric(2);
        // There is no load() here: converting alone must pick up the new contents of the same
        // path.
        convert();
        QCOMPARE(ui->messages().back().text, QStringLiteral("此次转换共有2处报错"));
        // The same pointer shows that the window was reused and not replaced by another.
        QCOMPARE(shownProblemWindow(), first.data());
        QCOMPARE(count(first), QStringLiteral("1"));
        QCOMPARE(list(first), firstList);

        // The button follows the same rule as a conversion: an open window is not refilled, though
        // the log now holds two problems.
        showProblems();
        QCOMPARE(shownProblemWindow(), first.data());
        QCOMPARE(count(first), QStringLiteral("1"));

        // Text typed into the list is the user's own and is lost with the window.
        QTest::keyClicks(pane(first, "Text1"), QStringLiteral("typed"));
        ok(first);
        QVERIFY(shownProblemWindow() == nullptr);
        // OK hides the window at once, but its deletion is a posted event. No event loop runs here
        // to deliver it, so the test does so by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first == nullptr);

        // Shown again, it is loaded afresh from the log of that moment.
        showProblems();
        QWidget *second = shownProblemWindow();
        QVERIFY(second != nullptr);
        // Two is the count of the second conversion, which the first window never took over.
        QCOMPARE(count(second), QStringLiteral("2"));
        QCOMPARE(list(second),
                 QStringLiteral("*错误*1   %1\r\n*错误*2   %2\r\n")
                     .arg(badTagProblem(1), badTagProblem(2)));
    }

    void showingAgainRightAfterOkLoadsAfresh()
    {
        // The OK button and the show-problems button in one go, before the closed window is
        // gone: a new window is loaded all the same.
        lyric(1);
        load();
        convert();
        QWidget *first = shownProblemWindow();
        ok(first);
        // Unlike the test above, no deferred deletion is delivered between the two clicks, so the
        // old window may still exist, hidden, while the new one is made.
        showProblems();
        QWidget *second = shownProblemWindow();
        QVERIFY(second != nullptr);
        QCOMPARE(count(second), QStringLiteral("1"));
    }

    void pickingAProblemSelectsItsBodyLineInThePreview_data()
    {
        // The column names and types must match the QFETCH calls in the test. Both gestures run on
        // both problems: one whose row is in the first view and one that needs scrolling. The last
        // column is how the preview line starts, its body number and six dashes, so row 63 goes
        // with "60------" because three header lines come before it.
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<int>("problem"); // the line of the problem list, from 0
        QTest::addColumn<int>("row"); // the line of the preview, from 0
        QTest::addColumn<QString>("number");
        QTest::newRow("doubleClickNearTheTop") << Gesture::doubleClick << 0 << 3 << "2------";
        QTest::newRow("doubleClickFarDown") << Gesture::doubleClick << 1 << 63 << "60------";
        QTest::newRow("enterNearTheTop") << Gesture::enter << 0 << 3 << "2------";
        QTest::newRow("enterFarDown") << Gesture::enter << 1 << 63 << "60------";
    }

    void pickingAProblemSelectsItsBodyLineInThePreview()
    {
        QFETCH(Gesture, gesture);
        QFETCH(int, problem);
        QFETCH(int, row);
        QFETCH(QString, number);
        path = writeLyric(QStringLiteral("song.lrc"), jumpLyric());
        load();
        convert();
        QWidget *problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        // Activation comes from the window system with a delay. Waiting for it here makes the
        // later check on the main window prove a real change.
        QTRY_COMPARE(QApplication::activeWindow(), problemWindow);
        TextPane *preview = pane(form.get(), "Text1");
        // Kept to show that picking only selects and scrolls, and edits none of the three texts.
        const QString previewBefore = preview->text();
        const QString resultBefore = pane(form.get(), "Text2")->text();
        const QString listBefore = list(problemWindow);
        QCOMPARE(lines(listBefore).size(), 2);
        // The preview starts at the top, so row 63 can come into view only by scrolling.
        QCOMPARE(preview->firstVisibleLine(), 0);

        pick(pane(problemWindow, "Text1"), problem, gesture);

        // The whole line of that body line is selected and in view, and the main window is in
        // front; the problem window stays open as it was.
        const QString selected = preview->selectedText();
        // lines() cuts at the breaks, so the selection must cover the line without its line break.
        QCOMPARE(selected, lines(previewBefore).at(row));
        QVERIFY2(selected.startsWith(number), qPrintable(selected));
        // The row must lie between the first visible line and the last. With ten visible lines,
        // row 63 is in view when the first one is 54 to 63.
        QVERIFY(preview->firstVisibleLine() <= row);
        QVERIFY(row < preview->firstVisibleLine() + preview->visibleLines());
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QCOMPARE(shownProblemWindow(), problemWindow);
        // For the Enter gesture this also shows that the key was used for the jump and did not
        // break the line in the list.
        QCOMPARE(list(problemWindow), listBefore);
        QCOMPARE(preview->text(), previewBefore);
        QCOMPARE(pane(form.get(), "Text2")->text(), resultBefore);
        QCOMPARE(count(problemWindow), QStringLiteral("2"));
    }

    void aLineThatNamesNoBodyLineLeadsNowhere()
    {
        path = writeLyric(QStringLiteral("song.lrc"), jumpLyric());
        load();
        convert();
        QWidget *problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        TextPane *problems = pane(problemWindow, "Text1");
        const TextPane *preview = pane(form.get(), "Text1");
        const QString listBefore = list(problemWindow);

        // The empty line after the last problem: a double-click changes nothing, and Enter
        // breaks the line there as in any editable pane.
        pick(problems, 2, Gesture::doubleClick);
        QCOMPARE(preview->selectedText(), QString());
        QCOMPARE(preview->firstVisibleLine(), 0);
        QCOMPARE(list(problemWindow), listBefore);
        pick(problems, 2, Gesture::enter);
        // The caret stood at the end of the text, so the new break is the last thing in it.
        QCOMPARE(list(problemWindow), listBefore + QStringLiteral("\r\n"));
        QCOMPARE(preview->selectedText(), QString());

        // A body line that the preview does not have selects nothing either.
        QInputMethodEvent typed;
        // Worded like a problem message, but the file has only 80 body lines. The text arrives as
        // an input method commits it, on the new last line where Enter left the caret.
        typed.setCommitString(QStringLiteral("正文第999行"));
        QApplication::sendEvent(problems, &typed);
        // The caret is still on the typed line, so Enter tries to follow that line's number.
        QTest::keyClick(problems, Qt::Key_Return);
        QCOMPARE(preview->selectedText(), QString());
        QCOMPARE(preview->firstVisibleLine(), 0);
        QCOMPARE(shownProblemWindow(), problemWindow);
    }

    void aNewLoadLeavesTheOpenWindowAsItIs()
    {
        lyric(3);
        load();
        convert();
        QWidget *problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        const QString oldlist = list(problemWindow);

        path = writeLyric(QStringLiteral("clean.lrc"), "[00:01]a\r\n");
        load();
        // The button goes as soon as the new file is loaded, before any conversion.
        QVERIFY(!control(form.get(), "Command5")->isVisible());
        // The log is already empty while the window still shows three problems: it keeps the text
        // it was filled with and does not follow the log.
        QCOMPARE(form->workspace().problems().wrongcount(), std::size_t(0));
        QCOMPARE(shownProblemWindow(), problemWindow);
        QCOMPARE(count(problemWindow), QStringLiteral("3"));
        QCOMPARE(list(problemWindow), oldlist);

        ok(problemWindow);
        QVERIFY(shownProblemWindow() == nullptr);
        // The main window goes on as usual.
        convert();
        // A conversion without problems opens no window, even though one was open before.
        QVERIFY(shownProblemWindow() == nullptr);
        // The result is the line without its time tag.
        QCOMPARE(pane(form.get(), "Text2")->text(), QStringLiteral("a\r\n"));
    }
};

// Runs the private slots as tests, with init() and cleanup() around each one and once for every
// row of a "_data" slot.
QTEST_MAIN(WrongfrmTest)
#include "wrongfrm_test.moc"
