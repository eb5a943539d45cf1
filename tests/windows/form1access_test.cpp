// The windows as a screen reader and a keyboard user meet them: the roles and names that Qt's
// accessibility gives, Escape on the problem window, Shift+F10 on a pane, and what a jump to a
// problem line tells.

#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "version.h"
#include "windows/form1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

using namespace quillamy::test;

// Lets a role travel through the data table: addColumn and QFETCH store each value in a QVariant,
// which needs the type known to Qt's meta-type system.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// The accessibility events sent while a test listens, as type and offset.
std::vector<std::pair<QAccessible::Event, int>> *heard = nullptr;

// Qt takes a plain function pointer as its update handler, so what is heard goes through the
// file-level pointer. While that is null, events are dropped. Events other than caret and
// selection changes are kept with offset -1, which no real text position equals.
void listen(QAccessibleEvent *event)
{
    if (heard == nullptr)
        return;
    int offset = -1;
    // The event type decides which subclass the cast may assume, so the type must be tested before
    // each cast.
    if (event->type() == QAccessible::TextCaretMoved)
        offset = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
    else if (event->type() == QAccessible::TextSelectionChanged)
        offset = static_cast<QAccessibleTextSelectionEvent *>(event)->selectionStart();
    heard->emplace_back(event->type(), offset);
}

} // namespace

// QObject stands first among the bases because moc requires it. Qt Test runs the private slots,
// calling init and cleanup around every data row, so each row gets a freshly opened form.
class Form1AccessTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    void loadAndConvert(const QByteArray &bytes)
    {
        // The answer is queued before the click, because the click is handled before mouseClick
        // returns and the file question would otherwise find nothing waiting.
        ui->openAnswers.push_back(answer(writeLyric(QStringLiteral("song.lrc"), bytes)));
        QTest::mouseClick(control(form.get(), "Command1"), Qt::LeftButton);
        QTest::mouseClick(control(form.get(), "Command2"), Qt::LeftButton);
    }
    // The named control of the main window or, with a name after "wrongfrm/", of the problem
    // window.
    QWidget *widget(const QString &name) const
    {
        if (name == QStringLiteral("Form1"))
            return form.get();
        if (name == QStringLiteral("wrongfrm"))
            return shownProblemWindow();
        // The prefix is 9 characters long, so "wrongfrm/Text1" becomes "Text1", looked up in the
        // problem window. Without the prefix the same name would give the main window's preview
        // pane.
        if (name.startsWith(QStringLiteral("wrongfrm/")))
            return control<QWidget>(shownProblemWindow(), qPrintable(name.mid(9)));
        return control<QWidget>(form.get(), qPrintable(name));
    }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        // Set before the form opens, so that a configuration path looked up from then on through
        // this variable lies in the test's own directory.
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }
    void cleanup() { closeForm(); }

    void eachPartHasTheRoleAndNameAScreenReaderSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("the main window")
            << "Form1" << QAccessible::Window
            << QStringLiteral("QuillamyV%1").arg(QLatin1String(quillamy::version));
        QTest::newRow("the problem window") << "wrongfrm" << QAccessible::Window << "错误统计";
        QTest::newRow("the preview pane") << "Text1" << QAccessible::EditableText << "预览";
        QTest::newRow("the result pane") << "Text2" << QAccessible::EditableText << "结果";
        QTest::newRow("the problem list")
            << "wrongfrm/Text1" << QAccessible::EditableText << "错误列表";
        QTest::newRow("the exit button") << "Command4" << QAccessible::Button << "退出";
        QTest::newRow("the load button") << "Command1" << QAccessible::Button << "加载歌词";
    }
    void eachPartHasTheRoleAndNameAScreenReaderSays()
    {
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, spoken);
        // The second line has letters where the time belongs. It gives the problem window
        // something to show, which the "wrongfrm" rows need.
        loadAndConvert("[00:01]a\r\n[aa:bb]x\r\n");
        QWidget *part = widget(name);
        QVERIFY(part != nullptr);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(part);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), role);
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
    }

    void theLabelsAreReachedAndPressedFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("the folder label, Enter") << "Label1" << int(Qt::Key_Return);
        QTest::newRow("the maker label, Space") << "Label2" << int(Qt::Key_Space);
    }
    void theLabelsAreReachedAndPressedFromTheKeyboard()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        // Stores the folder that the Label1 row later expects to see opened, as a local file URL.
        QVERIFY(settings().writeDefaultDir(quillamy::desktop::u16View(directory.path())));
        loadAndConvert("[00:01]a\r\n");
        // Without an active window QApplication::focusWidget() is null, and the Tab walk below
        // would have no widget to start from.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Tab from the first pane, until the label has the focus.
        pane(form.get(), "Text1")->setFocus();
        // At most 13 Tabs are sent, so a label missing from the tab order ends in a failed
        // comparison and not in an endless loop.
        for (int step = 0; step < 13 && QApplication::focusWidget() != widget(name); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), widget(name));
        // Forgets the requests made while loading, so that the single URL counted below can only
        // come from the key press.
        ui->requests.clear();
        QTest::keyClick(widget(name), Qt::Key(key));
        const std::vector<Request> opened = ui->requestsOf(Request::Kind::url);
        QCOMPARE(opened.size(), std::size_t(1));
        QCOMPARE(opened.front().detail,
                 name == QStringLiteral("Label1") ? QUrl::fromLocalFile(directory.path()).toString()
                                                  : quillamy::windows::makerPage());
    }

    void escapeClosesTheProblemWindow()
    {
        loadAndConvert("[00:01]a\r\n[aa:bb]x\r\n");
        QWidget *problems = shownProblemWindow();
        QVERIFY(problems != nullptr);
        // The key goes to the list inside the window, where a keyboard user's focus would be, and
        // not to the window itself.
        QTest::keyClick(control<QWidget>(problems, "Text1"), Qt::Key_Escape);
        QVERIFY(shownProblemWindow() == nullptr);
    }

    void shiftF10OpensAPanesContextMenu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the preview pane") << "Text1";
        QTest::newRow("the result pane") << "Text2";
    }
    void shiftF10OpensAPanesContextMenu()
    {
        QFETCH(QString, name);
        loadAndConvert("[00:01]a\r\n");
        QWidget *target = widget(name);
        target->setFocus();
        QStringList offered;
        // The timer is armed before the key press, because a menu that runs its own event loop
        // keeps keyClick from returning. The callback then runs inside that loop, notes the
        // entries and closes the menu, which lets the test go on. If no menu is open, the list
        // stays empty and the final check fails.
        QTimer::singleShot(0, this, [&offered] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (const QAction *action : menu->actions())
                offered << action->text();
            menu->close();
        });
        QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY2(offered.contains(QStringLiteral("全选")), qPrintable(offered.join(u',')));
    }

    // The caret and selection events go out only while assistive technology listens, and the
    // primary selection needs an X server: each is checked where the platform has it.
    void aJumpToAProblemLineTellsTheCaretAndTheSelection()
    {
        loadAndConvert("[ti:x]\r\n[00:01]a\r\n[aa:bb]x\r\n");
        // Empties the primary selection, so that text left from earlier cannot satisfy the
        // comparison below.
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        std::vector<std::pair<QAccessible::Event, int>> events;
        // The pointer refers to a local vector. No check stands between here and the reset, since
        // a failed one returns at once and would leave the handler installed and the pointer
        // dangling.
        heard = &events;
        QAccessible::setActive(true);
        // Read back after the request, as a platform may stay inactive all the same.
        const bool listening = QAccessible::isActive();
        const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&listen);
        auto *list = control<quillamy::windows::TextPane>(shownProblemWindow(), "Text1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QAccessible::installUpdateHandler(previous);
        heard = nullptr;

        const QString selected = QStringLiteral("2------   [aa:bb]x");
        QCOMPARE(pane(form.get(), "Text1")->selectedText(), selected);
        const bool primary = QGuiApplication::clipboard()->supportsSelection();
        if (primary)
            QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), selected);
        if (listening) {
            // Body line 2 stands in the preview's third line.
            const int lineStart = int(QStringLiteral("[ti:x]\r\n1------   [00:01]a\r\n").size());
            // Looks for the pair anywhere in the record, so further events and their order do not
            // matter.
            const auto told = [&events](QAccessible::Event type, int offset) {
                return std::find(events.begin(), events.end(), std::pair(type, offset)) !=
                    events.end();
            };
            QVERIFY(told(QAccessible::TextCaretMoved, lineStart));
            QVERIFY(told(QAccessible::TextSelectionChanged, lineStart));
        }
        // The pane's own selection has been compared by now, so even a skipped run has checked
        // that much.
        if (!primary && !listening)
            QSKIP("this platform has neither a primary selection nor assistive technology");
    }
};

// The class is declared in this source file, so moc's output has to be included after it.
QTEST_MAIN(Form1AccessTest)
#include "form1access_test.moc"
