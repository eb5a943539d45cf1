// The main window's output side: the output-directory label, the generate button with its option
// buttons, and lyric files given at start or dropped on the window.

#include "output/settingsfile.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/testfiles.h"
#include "windows/form1.h"
#include "windows/startup.h"
#include "windowtesting.h"

#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>

#include <memory>

using namespace quillamy;
using namespace quillamy::testing;
using desktop::Icon;
using desktop::Message;
using windows::Form1;

namespace {

// Compared as a whole, so text, caption and icon all have to match.
const Message written {QStringLiteral("恭喜，成功写入TXT！"), QStringLiteral("成功提示"),
                       Icon::none};

} // namespace

// The window is driven by clicks, pointer moves and drag events, while the scripted user interface
// hands out queued answers and records each request. Tests therefore queue answers first, act, and
// then look at the requests, the label and the bytes on disk. Settings are written and read
// through a separate Settingsfile object, which meets the window only through the file itself.
class Generatetest : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run, so files from earlier tests and rows stay in it. Tests
    // keep apart by the folder names they choose.
    QTemporaryDir directory;
    QString configuration;
    std::unique_ptr<Scripteduserinterface> ui;
    // Declared after ui and so destroyed before it, because members go in reverse order and the
    // form uses the scripted interface.
    std::unique_ptr<Form1> form;

    QString folder(const QString &name) const
    {
        const QString path = QDir(directory.path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QString label1() const { return control<QLabel>(form.get(), "Label1")->text(); }
    bool label1shown() const { return control<QLabel>(form.get(), "Label1")->isVisible(); }
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }
    void clicklabel1() { QTest::mouseClick(control<QLabel>(form.get(), "Label1"), Qt::LeftButton); }
    void choose(const char *name)
    {
        QTest::mouseClick(control<QRadioButton>(form.get(), name), Qt::LeftButton);
    }
    // The move is sent to the native window, so the button's centre is first mapped to form
    // coordinates. A caller that hovers more than once passes different offsets, so that each move
    // ends at a new point and is a real movement.
    void hovergenerate(QPoint offset = {})
    {
        QWidget *button = control(form.get(), "Command3");
        QTest::mouseMove(form->windowHandle(),
                         button->mapTo(form.get(), button->rect().center() + offset));
    }
    // Loads and converts the lyric file at `path` through the window's own buttons.
    void loadandconvert(const QString &path)
    {
        ui->openanswers.push_back(path);
        click("Command1");
        click("Command2");
        // In a helper, QVERIFY records the failure and returns from the helper alone; the calling
        // test goes on to its next line.
        QVERIFY(control(form.get(), "Command3")->isEnabled());
    }
    // Writes the sample under the name song.lrc, which is why the tests look for song.txt in the
    // output folder.
    QString sample()
    {
        return writelyric(directory, QStringLiteral("song.lrc"),
                          readbytes(QStringLiteral(QUILLAMY_TEST_DATA "/sample-gb18030.lrc")));
    }
    QByteArray expected() const
    {
        return readbytes(QStringLiteral(QUILLAMY_TEST_DATA "/sample.txt"));
    }
    // Goes past the window and writes the settings file directly. The path depends on
    // XDG_CONFIG_HOME, so this works only after init() has set it.
    void storedefaultdir(const QString &folder)
    {
        QVERIFY(output::Settingsfile().writedefaultdir(folder).ok);
    }

private slots:
    // Runs once, before the first init(), so the application name is in place for each window and
    // settings object made later.
    void initTestCase()
    {
        QVERIFY(directory.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("Quillamy"));
    }

    void init()
    {
        // Every test starts without a settings file, in a configuration folder of its own.
        static int count = 0;
        // init() runs again for each row of a data table, so each row gets a new number too,
        // beginning with config1.
        configuration = folder(QStringLiteral("config%1").arg(++count));
        qputenv("XDG_CONFIG_HOME", configuration.toLocal8Bit());
        QVERIFY(openform(ui, form));
    }

    void cleanup() { closeform(ui, form); }

    void theLabelAppearsAtTheFirstMoveOverTheGenerateButton()
    {
        QVERIFY(!label1shown());
        // The text is already set while the label is hidden; the first move over the enabled
        // button replaces it.
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在："));
        // A disabled button hears no pointer.
        hovergenerate();
        QVERIFY(!label1shown());

        loadandconvert(sample());
        hovergenerate({1, 1});
        QVERIFY(label1shown());
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在（暂未指定！）"));

        // Later moves do not read the settings file again.
        storedefaultdir(folder(QStringLiteral("later")));
        // A folder is stored by now, yet the label still says that none is chosen: its text was
        // settled at the first move.
        hovergenerate({2, 2});
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在（暂未指定！）"));
    }

    void theLabelShowsAStoredFolder()
    {
        // The folder name is not ASCII, so the test also covers its way through the settings file
        // and back into the label.
        const QString target = folder(QStringLiteral("歌词"));
        storedefaultdir(target);
        loadandconvert(sample());
        hovergenerate();
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在") + target);
    }

    void firstGenerateAsksForTheFolderAndWrites()
    {
        const QString target = folder(QStringLiteral("out"));
        loadandconvert(sample());
        hovergenerate();
        ui->directoryanswers = {target};
        click("Command3");

        // The three messages are the summary, then the one captioned 设置默认目录 that goes with the
        // choice of a folder, then the success message. A changed sample could alter this count.
        QCOMPARE(ui->messages().size(), 3u); // the summary of the sample's two problems first
        QCOMPARE(ui->messages()[1].caption, QStringLiteral("设置默认目录"));
        QCOMPARE(ui->messages()[2], written);
        QCOMPARE(readbytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected());
        // The chosen folder is stored as the default, and the label follows without another move
        // of the pointer.
        QCOMPARE(output::Settingsfile().readdefaultdir(), target);
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在") + target);
        QVERIFY(ui->requestsof(Request::Kind::savefile).empty());
    }

    void theOptionButtonsChooseTheSaveDialog_data()
    {
        QTest::addColumn<QString>("folderoption");
        QTest::addColumn<QString>("nameoption");
        QTest::addColumn<bool>("dialog");
        // Only the default folder together with the default name, Option1 with Option3, does
        // without a dialog. One of Option2 and Option4 is enough to bring it up.
        QTest::newRow("Option1 Option3") << "Option1"
                                         << "Option3" << false;
        QTest::newRow("Option1 Option4") << "Option1"
                                         << "Option4" << true;
        QTest::newRow("Option2 Option3") << "Option2"
                                         << "Option3" << true;
        QTest::newRow("Option2 Option4") << "Option2"
                                         << "Option4" << true;
    }
    void theOptionButtonsChooseTheSaveDialog()
    {
        QFETCH(QString, folderoption);
        QFETCH(QString, nameoption);
        QFETCH(bool, dialog);
        const QString target = folder(QStringLiteral("pairs"));
        storedefaultdir(target);
        // The name has no suffix, such as Option1Option4, and the file is later read at exactly
        // this path, so nothing may be appended to a name chosen in the dialog.
        const QString chosen =
            QDir(folder(QStringLiteral("chosen"))).filePath(folderoption + nameoption);
        loadandconvert(sample());
        // Choosing the other button of a pair and back again leaves one selected per frame.
        choose("Option2");
        choose("Option4");
        choose(qPrintable(folderoption));
        choose(qPrintable(nameoption));
        // Queued in each row; in the one without a dialog it stays unused, which the count of
        // savefile requests confirms.
        ui->saveanswers = {chosen};
        click("Command3");

        const auto asked = ui->requestsof(Request::Kind::savefile);
        QCOMPARE(asked.size(), dialog ? 1u : 0u);
        QCOMPARE(ui->messages().back(), written);
        const QString path = dialog ? chosen : QDir(target).filePath(QStringLiteral("song.txt"));
        QCOMPARE(readbytes(path), expected());
        // Without a dialog the list is empty and front() would be invalid. With one, the dialog
        // must start from the default folder and the lyric file's own name, whichever option led
        // to it.
        if (dialog)
            QCOMPARE(asked.front().detail, QDir(target).filePath(QStringLiteral("song.txt")));
    }

    void aNewLoadForgetsTheSavePath()
    {
        storedefaultdir(folder(QStringLiteral("forget")));
        loadandconvert(sample());
        // Option4 brings up the save dialog, so the generator has a path of its own to forget.
        choose("Option4");
        ui->saveanswers = {QDir(folder(QStringLiteral("forget"))).filePath(QStringLiteral("a"))};
        click("Command3");
        QVERIFY(!form->generator().savepath().isEmpty());
        // The same file is loaded again, so it is the load that clears path and name, not a change
        // of file.
        loadandconvert(sample());
        QVERIFY(form->generator().savepath().isEmpty());
        QVERIFY(form->generator().basename().isEmpty());
    }

    void aClickOnTheLabelOpensTheStoredFolder()
    {
        loadandconvert(sample());
        // The label is hidden until the first move over the enabled button, so this has to come
        // before the click on it.
        hovergenerate();
        clicklabel1();
        QCOMPARE(
            ui->messages().back(),
            (Message {QStringLiteral("目录未指定！！！"), QStringLiteral("错误"), Icon::critical}));
        QVERIFY(ui->requestsof(Request::Kind::url).empty());

        const QString target = folder(QStringLiteral("open"));
        storedefaultdir(target);
        // Unlike the text of the label, the folder to open is looked up at the click: one stored
        // after the hover is found, with no further move.
        clicklabel1();
        const auto opened = ui->requestsof(Request::Kind::url);
        QCOMPARE(opened.size(), 1u);
        QCOMPARE(opened.front().detail, QUrl::fromLocalFile(target).toString());
    }

    void aDroppedFileIsLoaded()
    {
        const QString path = sample();
        // The events only point to this object, so it must live until both have been sent.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint where(8, 300);
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);

        QCOMPARE(form->lrcpath(), path);
        QVERIFY(
            pane(form.get(), "Text1")->text().startsWith(QStringLiteral("[ti:月亮代表我的心]")));
        QVERIFY(control(form.get(), "Command2")->isEnabled());

        // Two files at once, or something that is no local file, are refused.
        QMimeData two;
        two.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
        QDragEnterEvent refused(where, Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
        // Clears the accepted flag beforehand, so that it can be set afterwards only by the form's
        // own handler.
        refused.ignore();
        QCoreApplication::sendEvent(form.get(), &refused);
        QVERIFY(!refused.isAccepted());
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.org/a.lrc"))});
        QDragEnterEvent remote(where, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        remote.ignore();
        QCoreApplication::sendEvent(form.get(), &remote);
        QVERIFY(!remote.isAccepted());
    }

    void theStartArgumentNamesAFileToLoad_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("loaded");
        // The first argument is the program's name, so a list of one holds no file.
        QTest::newRow("none") << QStringList {"quillamy"} << QStringLiteral("(nothing)");
        QTest::newRow("absolute") << QStringList {"quillamy", "/歌词/a.lrc"}
                                  << QStringLiteral("/歌词/a.lrc");
        QTest::newRow("relative") << QStringList {"quillamy", "b.lrc"}
                                  << QDir::current().filePath(QStringLiteral("b.lrc"));
        // An empty argument still counts as given: the result is a value holding an empty string,
        // not a missing value.
        QTest::newRow("empty") << QStringList {"quillamy", ""} << QString();
    }
    void theStartArgumentNamesAFileToLoad()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, loaded);
        const std::optional<QString> path = windows::startlyric(arguments);
        // The placeholder keeps a missing value apart from an empty path, which would otherwise
        // compare equal.
        QCOMPARE(path.value_or(QStringLiteral("(nothing)")), loaded);
    }

    void aFileGivenAtStartLoadsAsTheDialogWould()
    {
        const QString path = sample();
        // The optional can be dereferenced unchecked because the list has a second argument.
        form->loadlyric(*windows::startlyric({QStringLiteral("quillamy"), path}));
        QCOMPARE(form->lrcpath(), path);
        QCOMPARE(form->loadcount(), 1);
        // The added x makes the name song.lrcx, which does not exist. The load must end in the
        // message, and the count stays at 1 because it goes up for successful loads alone.
        form->loadlyric(
            *windows::startlyric({QStringLiteral("quillamy"), path + QStringLiteral("x")}));
        QCOMPARE(ui->messages().back().text,
                 QStringLiteral("对不起，制定路径不存在，请查证后再次输入"));
        QCOMPARE(form->loadcount(), 1);
    }
};

QTEST_MAIN(Generatetest)
#include "generate_test.moc"
