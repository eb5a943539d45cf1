// The desktop program's pieces as main.cpp puts them together: the lyric file named at start
// loaded by the main window, and the main window on the real dialogs.

#include "app/startup.h"
#include "platform/desktop/qtuserinterface.h"
#include "tests/support/dialogs.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

using namespace quillamy::test;

// Runs the main window in two settings. The first test uses the form and the recorded messages of
// WindowFixture and passes it a path obtained from startLyric; the second builds a window on
// QtUserInterface and operates the real file dialog and message box. Qt Test calls initTestCase
// once before both and cleanup after each, so the environment is set before a window exists.
class DesktopTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(directory.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("Quillamy"));
        // Has to come before a window is opened: configuration paths derived from this variable
        // then lie in the temporary directory and not in the user's own settings.
        qputenv("XDG_CONFIG_HOME",
                QDir(directory.path()).filePath(QStringLiteral("xdg")).toLocal8Bit());
    }

    void cleanup() { closeForm(); }

    void aFileGivenAtStartLoadsAsTheDialogWould()
    {
        QVERIFY(openForm());
        const QString path =
            writeLyric(QStringLiteral("song.lrc"),
                       readBytes(QStringLiteral(QUILLAMY_TEST_DATA "/sample-gb18030.lrc")));
        // startLyric takes the whole argument list with the program's name first. Its optional
        // result is dereferenced directly, because a file name is given.
        form->loadLyric(*quillamy::app::startLyric({QStringLiteral("quillamy"), path}));
        QCOMPARE(shownPath(form->lrcpath()), path);
        QCOMPARE(form->loadcount(), 1);
        // The added letter makes a path that does not exist, "song.lrcx". The load has to end in a
        // message and leave the count at 1.
        form->loadLyric(
            *quillamy::app::startLyric({QStringLiteral("quillamy"), path + QStringLiteral("x")}));
        QCOMPARE(ui->messages().back().text,
                 QStringLiteral("对不起，制定路径不存在，请查证后再次输入"));
        QCOMPARE(form->loadcount(), 1);
    }

    void theMainWindowWorksOnTheRealDialogs()
    {
        // Declared before the window that refers to it, so it is destroyed after that window.
        quillamy::desktop::QtUserInterface real;
        // The main window on the real dialogs: a file chosen in the open dialog is loaded, and
        // the conversion's summary comes in a real message box.
        const QString path =
            quillamy::test::writeLyric(directory, QStringLiteral("bad.lrc"), "[aa:bb]x\r\n");
        quillamy::windows::Form1 mainWindow(real,
                                            quillamy::output::SettingsFile(quillamy::test::filePath(
                                                directory.filePath(QStringLiteral("config")))));
        mainWindow.show();
        // Registered before the click, since the click opens the dialog and the pane is compared
        // right after it returns.
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(directory.path());
            dialog->selectFile(path);
            // QFileDialog makes accept protected while QDialog has it public. The call through the
            // base is still virtual, so the file dialog's own handling runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::mouseClick(quillamy::test::control(&mainWindow, "Command1"), Qt::LeftButton);
        QCOMPARE(quillamy::test::pane(&mainWindow, "Text1")->text(),
                 QStringLiteral("1------   [aa:bb]x\r\n"));

        QString summary;
        whenOpen<QMessageBox>([&](QMessageBox *box) {
            // The text is copied while the box is open, because the click on the next line closes
            // it. The one unreadable time tag, "[aa:bb]", gives the count of 1 that is compared
            // below.
            summary = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(quillamy::test::control(&mainWindow, "Command2"), Qt::LeftButton);
        QCOMPARE(summary, QStringLiteral("此次转换共有1处报错"));
        QVERIFY(quillamy::test::shownProblemWindow() != nullptr);
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
