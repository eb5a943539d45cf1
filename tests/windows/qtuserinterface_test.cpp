// The Qt side of the user interface, with its real dialogs and message boxes, each closed by the
// test once it is open.

#include "platform/desktop/qtuserinterface.h"
#include "platform/desktop/translations.h"
#include "tests/windows/windowtesting.h"
#include "windows/form1.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

using quillamy::desktop::Icon;
using quillamy::desktop::Message;
using quillamy::desktop::Qtuserinterface;

namespace {

// Waits for the next modal dialog of type `Dialog`, hands it to `act` and lets the test go on.
// `act` closes it.
template<typename Dialog> void whenopen(std::function<void(Dialog *)> act)
{
    // The call that opens the dialog blocks until the dialog closes, so this must be armed before
    // it. The timer then fires inside the dialog's own event loop. The callback is copied into the
    // lambda because this function has returned by then.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // A missing dialog and a modal widget of another type both count as not open yet, and the
        // wait starts again with a new timer.
        if (dialog == nullptr) {
            whenopen<Dialog>(act);
            return;
        }
        // The opening call is still on the stack while the callback runs, so locals that it
        // captured by reference are alive.
        act(dialog);
    });
}

} // namespace

class Qtuserinterfacetest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the run, so files written by one test are still there for the next.
    // The first save dialog relies on song.txt not being there yet.
    QTemporaryDir directory;
    Qtuserinterface ui;

private slots:
    void messagebox_data()
    {
        // The enum values travel as int, which needs no metatype declaration for the test data.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shownicon");
        QTest::newRow("none") << int(Icon::none) << int(QMessageBox::NoIcon);
        QTest::newRow("critical") << int(Icon::critical) << int(QMessageBox::Critical);
        QTest::newRow("exclamation") << int(Icon::exclamation) << int(QMessageBox::Warning);
    }

    void messagebox()
    {
        QFETCH(int, icon);
        QFETCH(int, shownicon);
        const Message message {QStringLiteral("此次转换共有1处报错"), QStringLiteral("报错"),
                               Icon(icon)};
        QString text;
        QString caption;
        // Not a value of QMessageBox::Icon. NoIcon is 0, so a start value of 0 would let the
        // "none" row pass even if no box had been seen.
        int iconshown = -1;
        // After the box closes only the number of buttons is read, since the buttons themselves
        // may be gone with it.
        QList<QAbstractButton *> buttons;
        whenopen<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            caption = box->windowTitle();
            iconshown = box->icon();
            buttons = box->buttons();
            // The click ends the box's event loop, which lets showmessage return to the checks
            // below.
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        ui.showmessage(nullptr, message);
        QCOMPARE(text, message.text);
        QCOMPARE(caption, message.caption);
        QCOMPARE(iconshown, shownicon);
        // Together with the click on Ok, a count of one shows that Ok is the sole button.
        QCOMPARE(buttons.size(), 1);
    }

    void opendialog()
    {
        const QString path =
            quillamy::testing::writelyric(directory, QStringLiteral("song.lrc"), "[00:01]a\r\n");
        QStringList filters;
        whenopen<QFileDialog>([&](QFileDialog *dialog) {
            filters = dialog->nameFilters();
            dialog->setDirectory(directory.path());
            dialog->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog, so the call goes through
            // the base. It is virtual, so the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        const std::optional<QString> chosen =
            ui.askopenfile(nullptr, quillamy::windows::lyricfilters());
        // Comparing whole optionals makes a cancelled dialog a plain failure instead of a read
        // from an empty optional.
        QCOMPARE(chosen, std::optional<QString>(path));
        QCOMPARE(filters, quillamy::windows::lyricfilters());
        // The comparison above uses the same function on both sides, so the literal here pins the
        // actual wording and order.
        QCOMPARE(filters.front(), QStringLiteral("lyric歌词文件 (*.lrc)"));

        // A rejected dialog must give no value at all, not an empty path.
        whenopen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.askopenfile(nullptr, quillamy::windows::lyricfilters()), std::nullopt);
    }

    void savedialog()
    {
        const QString proposed = QDir(directory.path()).filePath(QStringLiteral("song.txt"));
        QStringList shown;
        whenopen<QFileDialog>([&](QFileDialog *dialog) {
            // Read before accepting, to show that the proposed name is already filled in when the
            // dialog opens.
            shown = dialog->selectedFiles();
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.asksavefile(nullptr, proposed), std::optional<QString>(proposed));
        QCOMPARE(shown, QStringList {proposed});

        whenopen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.asksavefile(nullptr, proposed), std::nullopt);

        // An existing file is replaced without a question: the dialog only names the path.
        quillamy::testing::writelyric(directory, QStringLiteral("song.txt"), "old");
        // Starts as the failing value, so the final check also fails if the callback never ran.
        bool confirms = true;
        whenopen<QFileDialog>([&](QFileDialog *dialog) {
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // Accepting with the confirmation switched on would open a question on top and wait
            // for an answer that no one gives. Rejecting turns that case into a failed comparison
            // instead of a hang.
            if (confirms)
                dialog->reject();
            else
                static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.asksavefile(nullptr, proposed), std::optional<QString>(proposed));
        QVERIFY(!confirms);
    }

    void dialogsSpeakChinese()
    {
        QObject owner;
        // Installed before the dialog is built, because the buttons take their texts at that time.
        QVERIFY(quillamy::desktop::installqttranslation(&owner));
        QString accept;
        whenopen<QFileDialog>([&](QFileDialog *dialog) {
            // The accepting button is found by its default flag and not by its label, as the label
            // is what is being tested.
            for (auto *button : dialog->findChildren<QPushButton *>()) {
                if (button->isDefault())
                    accept = button->text();
            }
            dialog->reject();
        });
        QCOMPARE(ui.askopenfile(nullptr, quillamy::windows::lyricfilters()), std::nullopt);
        // The label may also carry a shortcut letter, so it is searched for the word; a failure
        // prints the label found.
        QVERIFY2(accept.contains(QStringLiteral("打开")), qPrintable(accept));
    }

    void folderpicker()
    {
        QString start;
        bool directoriesonly = false;
        whenopen<QFileDialog>([&](QFileDialog *dialog) {
            start = dialog->directory().absolutePath();
            directoriesonly = dialog->fileMode() == QFileDialog::Directory;
            // Nothing is picked by hand, so the folder the dialog started in is the answer.
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askdirectory(nullptr, directory.path()),
                 std::optional<QString>(directory.path()));
        QCOMPARE(start, directory.path());
        QVERIFY(directoriesonly);

        whenopen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.askdirectory(nullptr, directory.path()), std::nullopt);
    }

    void mainwindow()
    {
        // The main window on the real dialogs: a file chosen in the open dialog is loaded, and
        // the conversion's summary comes in a real message box.
        const QString path =
            quillamy::testing::writelyric(directory, QStringLiteral("bad.lrc"), "[aa:bb]x\r\n");
        quillamy::windows::Form1 form(ui);
        form.show();
        // Armed before the click, since the click on Command1 does not return until the dialog has
        // closed.
        whenopen<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(directory.path());
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::mouseClick(quillamy::testing::control(&form, "Command1"), Qt::LeftButton);
        QCOMPARE(quillamy::testing::pane(&form, "Text1")->text(),
                 QStringLiteral("1------   [aa:bb]x\r\n"));

        QString summary;
        whenopen<QMessageBox>([&](QMessageBox *box) {
            summary = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(quillamy::testing::control(&form, "Command2"), Qt::LeftButton);
        // The file's one line has letters where the time's digits belong, which makes the count 1.
        QCOMPARE(summary, QStringLiteral("此次转换共有1处报错"));
        // Looked up after the click has returned, when the summary box is already closed.
        QVERIFY(quillamy::testing::shownproblemwindow() != nullptr);
    }
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(Qtuserinterfacetest)
#include "qtuserinterface_test.moc"
