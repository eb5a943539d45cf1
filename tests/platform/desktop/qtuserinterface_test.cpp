// The Qt side of the user interface, with its real dialogs and message boxes, each closed by the
// test once it is open.

#include "platform/desktop/dialoglocale.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/qtuserinterface.h"
#include "platform/desktop/translations.h"
#include "tests/support/dialogs.h"
#include "tests/support/windowfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>

using quillamy::desktop::filesystemPath;
using quillamy::desktop::Icon;
using quillamy::desktop::Message;
using quillamy::desktop::QtUserInterface;
using quillamy::test::whenOpen;

using Chosen = std::optional<std::filesystem::path>;

namespace {

// The verdict that `opener` gives on opening `url`, and the arguments it was started with, one a
// line, after their number.
struct Verdict
{
    // Set by the callback; it tells a verdict that has arrived from the default-constructed one in
    // `opened`.
    bool told = false;
    // The value of `told` at the moment openUrl returned. True would mean that the call had waited
    // for the program, or had called back before returning.
    bool toldAtOnce = false;
    quillamy::files::Outcome<void> opened;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share one folder and one user interface, so files written by
// one test are still there for the next.
class QtUserInterfaceTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir directory;
    // Used for the dialogs and message boxes. The tests of openUrl build their own object, since
    // the program to start is given to the constructor.
    QtUserInterface ui;

    // A stand-in for xdg-open that writes its arguments into `arguments`, waits a moment and
    // ends with `status`.
    QString opener(int status, const QString &arguments)
    {
        // The status and a running number make the name, as in "opener0-1" and "opener0-2", so a
        // later call does not overwrite an earlier script.
        const QString path =
            directory.filePath(QStringLiteral("opener%1-%2").arg(status).arg(++openers));
        // The shell's printf repeats its format for each argument, so a single argument "x" is
        // recorded as "1\nx\n". The sleep keeps the program running after openUrl has returned,
        // which makes a call that waits for it visible.
        quillamy::test::writeBytes(path,
                                   QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\n"
                                                  "sleep 0.2\nexit %2\n")
                                       .arg(arguments)
                                       .arg(status)
                                       .toUtf8());
        // The script is started as a program through its "#!" line and so needs the owner's
        // execute bit.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    Verdict open(const QString &program, const QUrl &url, QWidget *parent = nullptr)
    {
        QtUserInterface desktop(program);
        Verdict verdict;
        // The callback writes into `verdict` by reference, which works because both `desktop` and
        // `verdict` stay alive during the wait below.
        desktop.openUrl(parent, url, [&verdict](const quillamy::files::Outcome<void> &opened) {
            verdict.told = true;
            verdict.opened = opened;
        });
        verdict.toldAtOnce = verdict.told;
        // On a timeout the macro leaves its function with a plain return, which would not compile
        // in a function returning a Verdict. The lambda returns void, so the macro can be used
        // here; the failure is still recorded.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(verdict.told, 20000); }();
        return verdict;
    }

    int openers = 0;

private slots:
    void theOpenerGetsTheAddressAsItsOneArgumentAndIsNotWaitedFor()
    {
        const QString arguments = directory.filePath(QStringLiteral("arguments"));
        // Blanks, quotes, a semicolon and "$(...)" would be split or run if the address passed
        // through a shell. It must arrive as one argument, in its fully encoded form.
        const QUrl page(QStringLiteral("https://example.org/a b?q=1&r=\"x\";$(false)"));
        const Verdict verdict = open(opener(0, arguments), page);
        QVERIFY(!verdict.toldAtOnce);
        QVERIFY(verdict.opened.has_value());
        // The script writes this file before it sleeps and exits, so it is complete once the
        // verdict has been told.
        QCOMPARE(QString::fromUtf8(quillamy::test::readBytes(arguments)),
                 QStringLiteral("1\n%1\n").arg(page.toString(QUrl::FullyEncoded)));

        // A folder goes as its plain path.
        const QString folder = directory.filePath(QStringLiteral("歌词 100%"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(open(opener(0, arguments), QUrl::fromLocalFile(folder)).opened.has_value());
        QCOMPARE(QString::fromUtf8(quillamy::test::readBytes(arguments)),
                 QStringLiteral("1\n%1\n").arg(folder));
    }

    void theOpenersExitStatusIsItsVerdict_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        // The %1 in each reason stays open until the test fills in the program's path. Statuses 1
        // to 4 have wordings of their own; 9 stands for a status without one.
        QTest::newRow("no method available") << 3 << "没有找到能打开它的程序（%1 退出状态 3）";
        QTest::newRow("file not found") << 2 << "文件或目录不存在（%1 退出状态 2）";
        QTest::newRow("action failed") << 4 << "打开它的程序没有成功（%1 退出状态 4）";
        QTest::newRow("bad command line") << 1 << "%1 不接受这个地址（退出状态 1）";
        QTest::newRow("another status") << 9 << "%1 以退出状态 9 结束";
    }

    void theOpenersExitStatusIsItsVerdict()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        // The script's path is known only at run time and is part of the expected reason, so it is
        // kept for the comparison.
        const QString program = opener(status, directory.filePath(QStringLiteral("arguments")));
        const Verdict verdict = open(program, QUrl(quillamy::windows::makerPage()));
        QVERIFY(!verdict.opened.has_value());
        QCOMPARE(QString::fromStdString(verdict.opened.error().reason), reason.arg(program));
    }

    void anOpenerThatCannotStartIsAVerdictToo()
    {
        // Nothing is created at this path, so there is no exit status to judge. The callback must
        // still be called, with a reason that begins like the one for status 3 but names the
        // failed start.
        const QString missing = directory.filePath(QStringLiteral("no-such-opener"));
        const Verdict verdict = open(missing, QUrl(quillamy::windows::makerPage()));
        QVERIFY(!verdict.opened.has_value());
        QCOMPARE(QString::fromStdString(verdict.opened.error().reason),
                 QStringLiteral("没有找到能打开它的程序（无法启动 %1）").arg(missing));
    }

    void aVerdictForAWindowThatHasGoneIsNotTold()
    {
        const QString arguments = directory.filePath(QStringLiteral("arguments"));
        // Status 3 would give a failure verdict, so there is something to tell if the window's end
        // were ignored.
        QtUserInterface desktop(opener(3, arguments));
        bool told = false;
        // Held by a pointer so that the window can be destroyed in the middle of the test, while
        // the opener is still in its sleep.
        auto window = std::make_unique<QWidget>();
        desktop.openUrl(window.get(), QUrl(quillamy::windows::makerPage()),
                        [&told](const quillamy::files::Outcome<void> &) { told = true; });
        window.reset();
        // The opener ends unheard.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(arguments), 20000);
        // qWait keeps the event loop running for longer than the script's sleep of 0.2 seconds, so
        // a verdict still on its way would be delivered before the check.
        QTest::qWait(600);
        QVERIFY(!told);
    }

    void theFileDialogsDetailsAreChineseWhateverTheLocale()
    {
        // The test runs under LANG=C: the system's locale is not Chinese.
        QVERIFY(QLocale::system().language() != QLocale::Chinese);
        QObject owner;
        QVERIFY(quillamy::desktop::installQtTranslation(&owner));
        const QString folder = directory.filePath(QStringLiteral("details"));
        // The size is chosen for the column's text: 38 bytes must be shown as "38 字节".
        quillamy::test::writeLyric(directory, QStringLiteral("details/song.lrc"),
                                   QByteArray(38, 'a'));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        // What the dialog shows is copied out while it is open and compared after it has closed. A
        // failing QCOMPARE inside the lambda would leave only the lambda, not the test.
        QStringList size;
        QStringList type;
        QStringList date;
        QLocale dialogLocale;
        // Has to be arranged before askOpenFile, because that call does not return until the
        // dialog is closed, and it is this handler that closes it.
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            dialogLocale = dialog->locale();
            auto *files = dialog->findChild<QFileSystemModel *>();
            QAbstractItemModel *shown = dialog->proxyModel();
            QVERIFY(files != nullptr && shown != nullptr);
            // Gives the size, type and date texts of one entry, columns 1 to 3. The file system
            // model finds the entry by its path; its index must then be mapped into the proxy
            // model, whose rows can stand in another order.
            const auto row = [&](const QString &name) {
                const QModelIndex source = files->index(QDir(folder).filePath(name));
                const QModelIndex index = dialog->proxyModel()->mapFromSource(source);
                return QStringList {shown->index(index.row(), 1, index.parent()).data().toString(),
                                    shown->index(index.row(), 2, index.parent()).data().toString(),
                                    shown->index(index.row(), 3, index.parent()).data().toString()};
            };
            // QFileSystemModel gathers its entries in the background, so the row can be missing,
            // or present without its size, when the dialog opens.
            QTRY_VERIFY(files->index(QDir(folder).filePath(QStringLiteral("song.lrc"))).isValid() &&
                        !row(QStringLiteral("song.lrc")).at(0).isEmpty());
            const QStringList song = row(QStringLiteral("song.lrc"));
            const QStringList sub = row(QStringLiteral("sub"));
            size = {song.at(0), sub.at(0)};
            type = {song.at(1), sub.at(1)};
            date = {song.at(2)};
            dialog->reject();
        });
        QCOMPARE(ui.askOpenFile(nullptr, filesystemPath(folder), quillamy::windows::lyricFilters()),
                 std::nullopt);
        QCOMPARE(dialogLocale, quillamy::desktop::chineseLocale());
        // A default-constructed QLocale is the program's default locale. It is Chinese by now,
        // although the system's locale was checked above not to be.
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        // A folder has no size, so its cell must be empty and not read as zero bytes.
        QCOMPARE(size, (QStringList {QStringLiteral("38 字节"), QString()}));
        QCOMPARE(type.at(1), QStringLiteral("文件夹"));
        // The expected date comes from the file itself, so the test depends neither on the clock
        // nor on the time zone.
        const QDateTime modified =
            QFileInfo(QDir(folder).filePath(QStringLiteral("song.lrc"))).lastModified();
        QCOMPARE(date.at(0),
                 quillamy::desktop::chineseLocale().toString(modified, QLocale::ShortFormat));
        // The comparison above would accept whatever short format chineseLocale gives; this one
        // fixes that the date is written with slashes.
        QVERIFY2(date.at(0).contains(u'/'), qPrintable(date.at(0)));
    }

    void theFileDialogsColumnsShowWhatTheyHoldWhole_data()
    {
        QTest::addColumn<int>("dialog");
        // The number selects the call at the end of the test: 0 asks for a file to open, 1 for a
        // file to save, and 2 for a folder.
        QTest::newRow("open") << 0;
        QTest::newRow("save") << 1;
        QTest::newRow("folder") << 2;
    }

    void theFileDialogsColumnsShowWhatTheyHoldWhole()
    {
        QFETCH(int, dialog);
        // Qt's file dialogs keep their columns in the user's settings of Qt, which an earlier
        // dialog may have left: these start from none.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           directory.filePath(QStringLiteral("columns-%1").arg(dialog)));
        QObject owner;
        QVERIFY(quillamy::desktop::installQtTranslation(&owner));
        const QString folder = directory.filePath(QStringLiteral("columns"));
        // More than a million bytes, so that the size column has a longer text to hold than a
        // small file would give it.
        quillamy::test::writeLyric(directory, QStringLiteral("columns/song.lrc"),
                                   QByteArray(1234567, 'a'));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        // Each of the size, type and date columns is at least as wide as the widest text it shows.
        QStringList cut;
        bool shown = false;
        whenOpen<QFileDialog>([&](QFileDialog *open) {
            // Found by the object name that Qt gives the detail view inside its own file dialog. A
            // null result is caught by the first condition of `shown` before the lambdas use it.
            auto *view = open->findChild<QTreeView *>(QStringLiteral("treeView"));
            // What the widest text of a column needs, as the view itself measures it.
            const auto needs = [&](int column) {
                // QTreeView overrides this function as protected, while it is public in
                // QAbstractItemView. The call through the base class is allowed and still reaches
                // the tree view's own measuring.
                return static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column);
            };
            const auto fits = [&] {
                // The check is polled, so the list is emptied each time and ends with the failures
                // of the last look alone. An entry such as "1: 60 < 82" gives the column, its
                // width and the width it needs.
                cut.clear();
                for (const int column : {1, 2, 3}) {
                    if (view->columnWidth(column) < needs(column))
                        cut << QStringLiteral("%1: %2 < %3")
                                   .arg(column)
                                   .arg(view->columnWidth(column))
                                   .arg(needs(column));
                }
                return cut.isEmpty();
            };
            shown =
                view != nullptr && QTest::qWaitFor([&] {
                    // The open dialog must list both song.lrc and the folder "sub"; in the others
                    // "sub" is enough, as the save filter does not match the lyric file. A date
                    // column with nothing to measure must not pass as fitting, hence needs(3) > 0.
                    return view->model()->rowCount(view->rootIndex()) >= (dialog == 0 ? 2 : 1) &&
                        needs(3) > 0 && fits();
                });
            open->reject();
        });
        const std::filesystem::path start = filesystemPath(folder);
        if (dialog == 0)
            (void)ui.askOpenFile(nullptr, start, quillamy::windows::lyricFilters());
        else if (dialog == 1)
            (void)ui.askSaveFileOfType(nullptr, start / "song.txt",
                                       {QStringLiteral("纯文本 (*.txt)")});
        else
            (void)ui.askDirectory(nullptr, start);
        // Fails as well when the view was not found or its rows never came; the message is then
        // empty, because no column was measured as too narrow.
        QVERIFY2(shown, qPrintable(cut.join(QStringLiteral(", "))));
    }

    void theOpenDialogStartsInTheFolderItIsGiven()
    {
        const QString folder = directory.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(folder));
        QString start;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            // Read while the dialog is open, before the rejection ends it.
            start = dialog->directory().absolutePath();
            dialog->reject();
        });
        QCOMPARE(ui.askOpenFile(nullptr, filesystemPath(folder), quillamy::windows::lyricFilters()),
                 std::nullopt);
        QCOMPARE(start, folder);
    }

    void theSettingsFolderIsTheUsersConfigurationFolder()
    {
        // The variable belongs to the whole process, so its value is kept here and put back before
        // the comparison, which would leave the function early on a failure.
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        // The application's name is the last part of the expected path, so it must be set before
        // settingsDirectory is asked.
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
        // Both enumerations travel as int. The test turns the first back into an Icon and compares
        // the second with what the box reports.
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
        // No icon has this value, so a box that never opened cannot be taken for one with NoIcon,
        // which is 0.
        int iconShown = -1;
        // Only the number of buttons may be used after showMessage has returned: the pointers
        // belong to the box and can be dangling by then.
        QList<QAbstractButton *> buttons;
        whenOpen<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            caption = box->windowTitle();
            iconShown = box->icon();
            buttons = box->buttons();
            // Pressing the button closes the box and lets showMessage return.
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
            // QFileDialog overrides accept as protected, while it is public in QDialog. The
            // virtual call through the base class still runs the file dialog's own version, with
            // its check of the selected file.
            static_cast<QDialog *>(dialog)->accept();
        });
        const Chosen chosen = ui.askOpenFile(nullptr, filesystemPath(directory.path()),
                                             quillamy::windows::lyricFilters());
        QCOMPARE(chosen, Chosen(filesystemPath(path)));
        QCOMPARE(filters, quillamy::windows::lyricFilters());
        // The comparison above follows lyricFilters wherever it goes; this one fixes the text and
        // the first place of the lyric filter.
        QCOMPARE(filters.front(), QStringLiteral("lyric歌词文件 (*.lrc)"));

        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        // A cancelled dialog gives nullopt, not an empty path.
        QCOMPARE(ui.askOpenFile(nullptr, filesystemPath(directory.path()),
                                quillamy::windows::lyricFilters()),
                 std::nullopt);
    }

    void theSaveDialogProposesThePathAndReplacesWithoutAsking()
    {
        const QString proposed = QDir(directory.path()).filePath(QStringLiteral("song.txt"));
        QStringList shown;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            // Taken before anything is changed in the dialog, so it shows what was proposed.
            shown = dialog->selectedFiles();
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askSaveFile(nullptr, filesystemPath(proposed)),
                 Chosen(filesystemPath(proposed)));
        QCOMPARE(shown, QStringList {proposed});

        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.askSaveFile(nullptr, filesystemPath(proposed)), std::nullopt);

        // An existing file is replaced without a question: the dialog only names the path.
        quillamy::test::writeLyric(directory, QStringLiteral("song.txt"), "old");
        // Starts as true so that the test fails if the dialog never opens and the handler does not
        // run.
        bool confirms = true;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            // The option is a negative one, so it is inverted. If the dialog did ask, accepting
            // would open a question that nobody answers; it is rejected in that case and the test
            // fails instead of hanging.
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            if (confirms)
                dialog->reject();
            else
                static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askSaveFile(nullptr, filesystemPath(proposed)),
                 Chosen(filesystemPath(proposed)));
        QVERIFY(!confirms);
    }

    void theSaveDialogKeepsANameThatIsNoUtf8()
    {
        // The dialog shows such a name as qtPath does; what it confirms is the same file again.
        const std::filesystem::path proposed = filesystemPath(directory.path()) / "caf\xE9.txt";
        QStringList shown;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            shown = dialog->selectedFiles();
            static_cast<QDialog *>(dialog)->accept();
        });
        const Chosen confirmed = ui.askSaveFile(nullptr, proposed);
        QCOMPARE(shown, QStringList {quillamy::desktop::qtPath(proposed)});
        QVERIFY(confirmed.has_value());
        // The native bytes are compared, not a text made from them, because two different names
        // could look alike after a conversion.
        QCOMPARE(QByteArray::fromStdString(confirmed->native()),
                 QByteArray::fromStdString(proposed.native()));
    }

    void theSaveDialogOffersTypesAndTheNameTakesTheChosenOnesExtension()
    {
        const QStringList types {QStringLiteral("纯文本 (*.txt)"),
                                 QStringLiteral("SRT 字幕 (*.srt)"),
                                 QStringLiteral("JSON (*.json)")};
        const QString proposed = QDir(directory.path()).filePath(QStringLiteral("song.txt"));
        const QString subtitles = QDir(directory.path()).filePath(QStringLiteral("song.srt"));
        using Answer = std::optional<quillamy::desktop::SaveAnswer>;

        QStringList offered;
        QString chosenAtStart;
        QStringList shown;
        // The order matters: the type offered at the start is read before another one is selected,
        // and the name after it. The extension must thus have changed from ".txt" to ".srt" before
        // the dialog is accepted.
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            offered = dialog->nameFilters();
            chosenAtStart = dialog->selectedNameFilter();
            dialog->selectNameFilter(types[1]);
            shown = dialog->selectedFiles();
            static_cast<QDialog *>(dialog)->accept();
        });
        // The answer holds the path and the index of the type in the given list, counted from 0,
        // so the second type is 1.
        QCOMPARE(ui.askSaveFileOfType(nullptr, filesystemPath(proposed), types),
                 Answer({filesystemPath(subtitles), 1}));
        QCOMPARE(offered, types);
        QCOMPARE(chosenAtStart, types.front());
        QCOMPARE(shown, QStringList {subtitles});

        // Another extension typed becomes the chosen type's too; a name typed without one stays
        // so, whatever the type; a confirmation without a change gives the first type, and a
        // cancel nothing.
        const QString own = QDir(directory.path()).filePath(QStringLiteral("song.text"));
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectFile(own);
            dialog->selectNameFilter(types[2]);
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askSaveFileOfType(nullptr, filesystemPath(proposed), types),
                 Answer({filesystemPath(directory.path()) / "song.json", 2}));
        // Without an extension there is nothing to replace, so the answer is "song" with type 2.
        // The caller learns the type from the index and not from the name.
        const QString bare = QDir(directory.path()).filePath(QStringLiteral("song"));
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectFile(bare);
            dialog->selectNameFilter(types[2]);
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askSaveFileOfType(nullptr, filesystemPath(proposed), types),
                 Answer({filesystemPath(bare), 2}));
        whenOpen<QFileDialog>(
            [](QFileDialog *dialog) { static_cast<QDialog *>(dialog)->accept(); });
        QCOMPARE(ui.askSaveFileOfType(nullptr, filesystemPath(proposed), types),
                 Answer({filesystemPath(proposed), 0}));
        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.askSaveFileOfType(nullptr, filesystemPath(proposed), types), std::nullopt);
    }

    void dialogsSpeakChinese()
    {
        QObject owner;
        QVERIFY(quillamy::desktop::installQtTranslation(&owner));
        QString accept;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            // The accepting button is recognised as the dialog's default button, since its text is
            // what is being tested.
            for (auto *button : dialog->findChildren<QPushButton *>()) {
                if (button->isDefault())
                    accept = button->text();
            }
            dialog->reject();
        });
        QCOMPARE(ui.askOpenFile(nullptr, filesystemPath(directory.path()),
                                quillamy::windows::lyricFilters()),
                 std::nullopt);
        // Looks for the word inside the text, so a keyboard shortcut added to the button's label
        // does no harm.
        QVERIFY2(accept.contains(QStringLiteral("打开")), qPrintable(accept));
    }

    void theFolderPickerGivesTheChosenDirectory()
    {
        QString start;
        // Starts as false, so the check at the end also fails if the handler never ran.
        bool directoriesOnly = false;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            start = dialog->directory().absolutePath();
            directoriesOnly = dialog->fileMode() == QFileDialog::Directory;
            // Accepting without selecting anything chooses the folder the dialog started in.
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(ui.askDirectory(nullptr, filesystemPath(directory.path())),
                 Chosen(filesystemPath(directory.path())));
        QCOMPARE(start, directory.path());
        QVERIFY(directoriesOnly);

        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(ui.askDirectory(nullptr, filesystemPath(directory.path())), std::nullopt);
    }
};

// Supplies main with the application object that widgets need, and runs the class's tests. As the
// class with Q_OBJECT is defined in a source file, the moc output has to be included after it, or
// its meta-object would be missing at link time.
QTEST_MAIN(QtUserInterfaceTest)
#include "qtuserinterface_test.moc"
