// The Qt side of the user interface, with its real dialogs and message boxes, each closed by the
// test once it is open.

#include "platform/desktop/paths.h"
#include "platform/desktop/qtuserinterface.h"
#include "platform/desktop/translations.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

using quillamy::desktop::Icon;
using quillamy::desktop::Message;
using quillamy::desktop::QtUserInterface;

namespace {

// Waits for the next modal dialog of type `Dialog`, hands it to `act` and lets the test go on.
// `act` closes it.
template<typename Dialog> void whenOpen(std::function<void(Dialog *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            whenOpen<Dialog>(act);
            return;
        }
        act(dialog);
    });
}

} // namespace

class QtUserInterfaceTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir directory;
    QtUserInterface ui;

private slots:
    void theSettingsFolderIsTheUsersConfigurationFolder()
    {
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("Quillamy"));
        const QString expected = QDir(directory.path()).filePath(QStringLiteral("Quillamy"));
        const QString found = quillamy::desktop::qtPath(quillamy::desktop::settingsDirectory());
        qputenv("XDG_CONFIG_HOME", old);
        QCOMPARE(found, expected);
    }

    void messageBoxesShowTextCaptionAndIcon_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shownIcon");
        QTest::newRow("none") << int(Icon::none) << int(QMessageBox::NoIcon);
        QTest::newRow("critical") << int(Icon::critical) << int(QMessageBox::Critical);
        QTest::newRow("exclamation") << int(Icon::exclamation) << int(QMessageBox::Warning);
    }

    void messageBoxesShowTextCaptionAndIcon()
    {
        QFETCH(int, icon);
        QFETCH(int, shownIcon);
        const Message message {QStringLiteral("此次转换共有1处报错"), QStringLiteral("报错"),
                               Icon(icon)};
        QString text;
        QString caption;
        int iconShown = -1;
        QList<QAbstractButton *> buttons;
        whenOpen<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            caption = box->windowTitle();
            iconShown = box->icon();
            buttons = box->buttons();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        ui.showMessage(nullptr, message);
        QCOMPARE(text, message.text);
        QCOMPARE(caption, message.caption);
        QCOMPARE(iconShown, shownIcon);
        QCOMPARE(buttons.size(), 1);
    }

    void theOpenDialogOffersLyricFilesFirst()
    {
        const QString path =
            quillamy::test::writeLyric(directory, QStringLiteral("song.lrc"), "[00:01]a\r\n");
        QStringList filters;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            filters = dialog->nameFilters();
            dialog->setDirectory(directory.path());
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
        const std::optional<QString> chosen =
            ui.askOpenFile(nullptr, quillamy::windows::lyricFilters());
        QCOMPARE(chosen, std::optional<QString>(path));
        QCOMPARE(filters, quillamy::windows::lyricFilters());
        QCOMPARE(filters.front(), QStringLiteral("lyric歌词文件 (*.lrc)"));

        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.askOpenFile(nullptr, quillamy::windows::lyricFilters()), std::nullopt);
    }

    void theSaveDialogProposesThePathAndReplacesWithoutAsking()
    {
        const QString proposed = QDir(directory.path()).filePath(QStringLiteral("song.txt"));
        QStringList shown;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            shown = dialog->selectedFiles();
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askSaveFile(nullptr, proposed), std::optional<QString>(proposed));
        QCOMPARE(shown, QStringList {proposed});

        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.askSaveFile(nullptr, proposed), std::nullopt);

        // An existing file is replaced without a question: the dialog only names the path.
        quillamy::test::writeLyric(directory, QStringLiteral("song.txt"), "old");
        bool confirms = true;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            if (confirms)
                dialog->reject();
            else
                static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askSaveFile(nullptr, proposed), std::optional<QString>(proposed));
        QVERIFY(!confirms);
    }

    void dialogsSpeakChinese()
    {
        QObject owner;
        QVERIFY(quillamy::desktop::installQtTranslation(&owner));
        QString accept;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            for (auto *button : dialog->findChildren<QPushButton *>()) {
                if (button->isDefault())
                    accept = button->text();
            }
            dialog->reject();
        });
        QCOMPARE(ui.askOpenFile(nullptr, quillamy::windows::lyricFilters()), std::nullopt);
        QVERIFY2(accept.contains(QStringLiteral("打开")), qPrintable(accept));
    }

    void theFolderPickerGivesTheChosenDirectory()
    {
        QString start;
        bool directoriesOnly = false;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            start = dialog->directory().absolutePath();
            directoriesOnly = dialog->fileMode() == QFileDialog::Directory;
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askDirectory(nullptr, directory.path()),
                 std::optional<QString>(directory.path()));
        QCOMPARE(start, directory.path());
        QVERIFY(directoriesOnly);

        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.askDirectory(nullptr, directory.path()), std::nullopt);
    }

    void theMainWindowWorksOnTheRealDialogs()
    {
        // The main window on the real dialogs: a file chosen in the open dialog is loaded, and
        // the conversion's summary comes in a real message box.
        const QString path =
            quillamy::test::writeLyric(directory, QStringLiteral("bad.lrc"), "[aa:bb]x\r\n");
        quillamy::windows::Form1 form(ui,
                                      quillamy::output::SettingsFile(quillamy::test::filePath(
                                          directory.filePath(QStringLiteral("config")))));
        form.show();
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(directory.path());
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::mouseClick(quillamy::test::control(&form, "Command1"), Qt::LeftButton);
        QCOMPARE(quillamy::test::pane(&form, "Text1")->text(),
                 QStringLiteral("1------   [aa:bb]x\r\n"));

        QString summary;
        whenOpen<QMessageBox>([&](QMessageBox *box) {
            summary = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(quillamy::test::control(&form, "Command2"), Qt::LeftButton);
        QCOMPARE(summary, QStringLiteral("此次转换共有1处报错"));
        QVERIFY(quillamy::test::shownProblemWindow() != nullptr);
    }
};

QTEST_MAIN(QtUserInterfaceTest)
#include "qtuserinterface_test.moc"
