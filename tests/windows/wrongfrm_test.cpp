// The problem window: its look, its list, and its life beside the main window.

#include "tests/support/scripteduserinterface.h"
#include "tests/windows/windowtesting.h"
#include "windows/form1.h"

#include <QFontInfo>
#include <QLabel>
#include <QPointer>

#include <memory>

using namespace quillamy::testing;
using quillamy::windows::Form1;

class Wrongfrmtest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir directory;
    std::unique_ptr<Scripteduserinterface> ui;
    std::unique_ptr<Form1> form;
    QString path;

    // Writes the loaded lyric file anew with `problems` problems, and loads it when asked.
    void lyric(int problems)
    {
        path = writelyric(directory, QStringLiteral("song.lrc"), badlyric(problems));
    }
    void load()
    {
        ui->openanswers.push_back(path);
        QTest::mouseClick(control(form.get(), "Command1"), Qt::LeftButton);
    }
    void convert() { QTest::mouseClick(control(form.get(), "Command2"), Qt::LeftButton); }
    void showproblems() { QTest::mouseClick(control(form.get(), "Command5"), Qt::LeftButton); }
    static void ok(QWidget *problemwindow)
    {
        QTest::mouseClick(control(problemwindow, "Command1"), Qt::LeftButton);
    }
    static QString count(QWidget *problemwindow)
    {
        return control<QLabel>(problemwindow, "Label2")->text();
    }
    static QString list(QWidget *problemwindow) { return pane(problemwindow, "Text1")->text(); }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        QVERIFY(openform(ui, form));
    }

    void cleanup()
    {
        closeform(ui, form);
        QVERIFY(shownproblemwindow() == nullptr);
    }

    void window()
    {
        lyric(1);
        load();
        convert();
        QWidget *problemwindow = shownproblemwindow();
        QVERIFY(problemwindow != nullptr);
        QCOMPARE(problemwindow->windowTitle(), QStringLiteral("错误统计"));
        QCOMPARE(problemwindow->size(), QSize(453, 291));
        QCOMPARE(problemwindow->minimumSize(), problemwindow->maximumSize());
        QVERIFY(problemwindow->parentWidget() == nullptr);
        QVERIFY(problemwindow->isWindow());
        QVERIFY(!problemwindow->isModal());
        QVERIFY(!problemwindow->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!problemwindow->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QCOMPARE(problemwindow->windowIcon().cacheKey() != 0, true);
        QCOMPARE(problemwindow->palette().color(QPalette::Window), QColor(224, 224, 224));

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
        const Expected labels[] = {
            {"Label1", {40, 8, 185, 25}, "此次转换共遇到以下", sentence, orange, 15},
            {"Label2", {224, 8, 73, 25}, "1", QColor(192, 255, 255), QColor(255, 0, 0), 18},
            {"Label3", {296, 8, 113, 25}, "处错误", sentence, orange, 15},
        };
        for (const Expected &expected : labels) {
            const QLabel *label = control<QLabel>(problemwindow, expected.name);
            QCOMPARE(label->geometry(), expected.place);
            QCOMPARE(label->text(), expected.caption);
            QCOMPARE(label->palette().color(QPalette::Window), expected.background);
            QCOMPARE(label->palette().color(QPalette::WindowText), expected.text);
            QCOMPARE(label->font().family(), QStringLiteral("宋体"));
            QCOMPARE(label->font().pointSizeF(), expected.points);
        }
        QVERIFY(control<QLabel>(problemwindow, "Label1")->alignment().testFlag(Qt::AlignLeft));
        QVERIFY(control<QLabel>(problemwindow, "Label3")->alignment().testFlag(Qt::AlignHCenter));

        const quillamy::windows::Textpane *text1 = pane(problemwindow, "Text1");
        QCOMPARE(text1->geometry(), QRect(0, 40, 449, 209));
        QVERIFY(!text1->isReadOnly());
        QCOMPARE(text1->frameShape(), QFrame::NoFrame);
        QCOMPARE(text1->palette().color(QPalette::Base), QColor(224, 224, 224));
        QCOMPARE(text1->palette().color(QPalette::Text), orange);
        QCOMPARE(text1->font().family(), QStringLiteral("楷体_GB2312"));
        QCOMPARE(text1->font().pointSizeF(), 12.0);

        const QPushButton *command1 = control(problemwindow, "Command1");
        QCOMPARE(command1->geometry(), QRect(136, 256, 185, 33));
        QCOMPARE(command1->text(), QStringLiteral("确  认"));
        QCOMPARE(command1->palette().color(QPalette::Button), QColor(255, 128, 255));
        QCOMPARE(command1->font().family(), QStringLiteral("宋体"));
        QCOMPARE(command1->font().pointSizeF(), 15.75);
        QVERIFY(QFontInfo(command1->font()).family() == QStringLiteral("AR PL UMing CN") ||
                QFontInfo(command1->font()).family() == QStringLiteral("SimSun"));
    }

    void listlines_data()
    {
        QTest::addColumn<int>("problems");
        QTest::newRow("one") << 1;
        QTest::newRow("twelve") << 12;
    }

    void listlines()
    {
        QFETCH(int, problems);
        lyric(problems);
        load();
        convert();
        QWidget *problemwindow = shownproblemwindow();
        QVERIFY(problemwindow != nullptr);
        QCOMPARE(count(problemwindow), QString::number(problems));
        QString expected;
        for (int k = 1; k <= problems; ++k)
            expected += QStringLiteral("*错误*%1   %2\r\n").arg(k).arg(badtagproblem(k));
        QCOMPARE(list(problemwindow), expected);
        if (problems >= 10) {
            // Not aligned: the message of problem 10 starts one column further right.
            const QStringList shown = lines(list(problemwindow));
            QCOMPARE(shown.at(8).indexOf(u"正文"), 8);
            QCOMPARE(shown.at(9).indexOf(u"正文"), 9);
        }
    }

    void broughtforwardunchanged()
    {
        lyric(1);
        load();
        convert();
        QPointer<QWidget> first = shownproblemwindow();
        QVERIFY(first != nullptr);
        const QString firstlist = list(first);

        // The file changes and is converted again: the message tells the new count, and the
        // open window comes forward with its old count and list.
        lyric(2);
        convert();
        QCOMPARE(ui->messages().back().text, QStringLiteral("此次转换共有2处报错"));
        QCOMPARE(shownproblemwindow(), first.data());
        QCOMPARE(count(first), QStringLiteral("1"));
        QCOMPARE(list(first), firstlist);

        showproblems();
        QCOMPARE(shownproblemwindow(), first.data());
        QCOMPARE(count(first), QStringLiteral("1"));

        // Text typed into the list is the user's own and is lost with the window.
        QTest::keyClicks(pane(first, "Text1"), QStringLiteral("typed"));
        ok(first);
        QVERIFY(shownproblemwindow() == nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first == nullptr);

        // Shown again, it is loaded afresh from the log of that moment.
        showproblems();
        QWidget *second = shownproblemwindow();
        QVERIFY(second != nullptr);
        QCOMPARE(count(second), QStringLiteral("2"));
        QCOMPARE(list(second),
                 QStringLiteral("*错误*1   %1\r\n*错误*2   %2\r\n")
                     .arg(badtagproblem(1), badtagproblem(2)));
    }

    void showagainbeforedeletion()
    {
        // The OK button and the show-problems button in one go, before the closed window is
        // gone: a new window is loaded all the same.
        lyric(1);
        load();
        convert();
        QWidget *first = shownproblemwindow();
        ok(first);
        showproblems();
        QWidget *second = shownproblemwindow();
        QVERIFY(second != nullptr);
        QCOMPARE(count(second), QStringLiteral("1"));
    }

    void newloadwhileopen()
    {
        lyric(3);
        load();
        convert();
        QWidget *problemwindow = shownproblemwindow();
        QVERIFY(problemwindow != nullptr);
        const QString oldlist = list(problemwindow);

        path = writelyric(directory, QStringLiteral("clean.lrc"), "[00:01]a\r\n");
        load();
        QVERIFY(!control(form.get(), "Command5")->isVisible());
        QCOMPARE(form->workspace().problems().wrongcount(), std::size_t(0));
        QCOMPARE(shownproblemwindow(), problemwindow);
        QCOMPARE(count(problemwindow), QStringLiteral("3"));
        QCOMPARE(list(problemwindow), oldlist);

        ok(problemwindow);
        QVERIFY(shownproblemwindow() == nullptr);
        // The main window goes on as usual.
        convert();
        QVERIFY(shownproblemwindow() == nullptr);
        QCOMPARE(pane(form.get(), "Text2")->text(), QStringLiteral("a\r\n"));
    }
};

QTEST_MAIN(Wrongfrmtest)
#include "wrongfrm_test.moc"
