// The focus of the main window's coloured buttons as a keyboard user moves it: each keeps the face
// of its colour and shows the focus by its frame alone.

#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QImage>

using namespace quillamy::test;

class Form1FocusTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }
    void cleanup() { closeForm(); }

    void aButtonFocusedByTheTabKeyKeepsItsFace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("face");
        QTest::newRow("generate") << "Command3" << QColor(255, 255, 255);
        QTest::newRow("exit") << "Command4" << QColor(255, 0, 0);
        QTest::newRow("show problems") << "Command5" << QColor(255, 128, 0);
    }
    void aButtonFocusedByTheTabKeyKeepsItsFace()
    {
        QFETCH(QString, name);
        QFETCH(QColor, face);
        ui->openAnswers.push_back(
            answer(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n[aa:bb]x\r\n")));
        click("Command1");
        click("Command2");
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto *button = control(form.get(), qPrintable(name));
        // The Tab key, as a keyboard user presses it, until the button has the focus.
        for (int presses = 0; presses < 30 && !button->hasFocus(); ++presses)
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                   : form.get(),
                            Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        // Inside the frame, near its top and its bottom, as Fusion's wash ran from top to bottom.
        const QImage shown = button->grab().toImage();
        QCOMPARE(shown.pixelColor(4, 4), face);
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() - 5), face);
        // The frame shows the focus.
        QCOMPARE(shown.pixelColor(0, shown.height() / 2), QColor(0, 0, 0));
    }
};

QTEST_MAIN(Form1FocusTest)
#include "form1focus_test.moc"
