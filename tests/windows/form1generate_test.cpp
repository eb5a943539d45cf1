// The main window's output side: the output-directory label, the generate button with its option
// buttons, and lyric files given at start or dropped on the window.

#include "output/settingsfile.h"
#include "platform/desktop/paths.h"
#include "tests/support/files.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QScopeGuard>
#include <QUrl>

#include <filesystem>
#include <memory>

using namespace quillamy;
using namespace quillamy::test;
using desktop::Icon;
using desktop::Message;
using windows::Form1;

namespace {

// The message of a successful text file, compared as a whole: text, caption and icon.
const Message written {QStringLiteral("恭喜，成功写入TXT！"), QStringLiteral("成功提示"),
                       Icon::none};

} // namespace

// Whether a generate command shows the save dialog.
enum class Dialog { none, save };
// Lets the enum serve as a column of a test table.
Q_DECLARE_METATYPE(Dialog)

class Form1GenerateTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    // Set anew by init for each test and each row, unlike the directory around it, which they all
    // share.
    QString configuration;

    QString folder(const QString &name) const
    {
        const QString path = QDir(directory.path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QString label1() const { return control<QLabel>(form.get(), "Label1")->text(); }
    // isVisible() is true only while the window around the label is visible too, so this needs an
    // open form.
    bool label1Shown() const { return control<QLabel>(form.get(), "Label1")->isVisible(); }
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }
    void clickLabel1() { QTest::mouseClick(control<QLabel>(form.get(), "Label1"), Qt::LeftButton); }
    void choose(const char *name)
    {
        QTest::mouseClick(control<QRadioButton>(form.get(), name), Qt::LeftButton);
    }
    // Moves the pointer through the window rather than sending the button an event, so Qt decides
    // who hears it and a disabled button hears nothing. The offset lets a later call land on
    // another spot, as a pointer that stays put makes no move.
    void hoverGenerate(QPoint offset = {})
    {
        QWidget *button = control(form.get(), "Command3");
        QTest::mouseMove(form->windowHandle(),
                         button->mapTo(form.get(), button->rect().center() + offset));
    }
    // Loads and converts the lyric file at `path` through the window's own buttons.
    void loadAndConvert(const QString &path)
    {
        // Queued first, because the click on Command1 asks for the file at once.
        ui->openAnswers.push_back(answer(path));
        click("Command1");
        click("Command2");
        QVERIFY(control(form.get(), "Command3")->isEnabled());
    }
    // Writes song.lrc afresh at each call, so a second load in the same test reads the same path
    // with the same bytes.
    QString sample()
    {
        return writeLyric(QStringLiteral("song.lrc"),
                          readBytes(QStringLiteral(QUILLAMY_TEST_DATA "/sample-gb18030.lrc")));
    }
    // A stored result, not one made by the program, so a change in the conversion shows up here.
    QByteArray expected() const
    {
        return readBytes(QStringLiteral(QUILLAMY_TEST_DATA "/sample.txt"));
    }
    // Writes the settings file behind the window's back. What the window shows afterwards
    // therefore tells when it reads that file.
    void storeDefaultDir(const QString &folder)
    {
        QVERIFY(settings().writeDefaultDir(desktop::u16View(folder)));
    }

private slots:
    // QtTest runs this once, before the first init, so the application name is in place before any
    // window opens.
    void initTestCase()
    {
        QVERIFY(directory.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("Quillamy"));
    }

    void init()
    {
        // Every test starts without a settings file, in a configuration folder of its own.
        static int count = 0;
        // The count is static and goes on through tests and rows alike: config1, config2 and so
        // on. A default folder stored by one of them is thus unknown to the next.
        configuration = folder(QStringLiteral("config%1").arg(++count));
        // Has to come before openForm(), so that the window starts with this test's folder.
        qputenv("XDG_CONFIG_HOME", configuration.toLocal8Bit());
        QVERIFY(openForm());
    }

    void cleanup() { closeForm(); }

    // Takes the label through its states in order: hidden, still hidden while the button is
    // disabled, shown at the first move that counts, then unchanged by later ones.
    void theLabelAppearsAtTheFirstMoveOverTheGenerateButton()
    {
        QVERIFY(!label1Shown());
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在："));
        // A disabled button hears no pointer.
        hoverGenerate();
        QVERIFY(!label1Shown());

        loadAndConvert(sample());
        // The pointer already rests on the centre from the attempt above, so it goes one pixel
        // further to make a new move.
        hoverGenerate({1, 1});
        QVERIFY(label1Shown());
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在（暂未指定！）"));

        // Later moves do not read the settings file again.
        storeDefaultDir(folder(QStringLiteral("later")));
        // Another new spot, so the label had a real move to react to and still kept its text.
        hoverGenerate({2, 2});
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在（暂未指定！）"));
    }

    void theLabelShowsAStoredFolder()
    {
        const QString target = folder(QStringLiteral("歌词"));
        // Stored before the first move over the button, since that is when the label takes up the
        // folder. The folder's Chinese name also has to come through the settings file unharmed.
        storeDefaultDir(target);
        loadAndConvert(sample());
        hoverGenerate();
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在") + target);
    }

    // With no folder stored, a direct generate has to ask for one, keep the answer, write the
    // result and bring the label up to date, all in a single click.
    void firstGenerateAsksForTheFolderAndWrites()
    {
        const QString target = folder(QStringLiteral("out"));
        loadAndConvert(sample());
        hoverGenerate();
        ui->directoryAnswers = {answer(target)};
        click("Command3");

        // The order of the three messages is fixed: the summary from converting, the request to
        // set a folder, then the success.
        QCOMPARE(ui->messages().size(), 3u); // the summary of the sample's two problems first
        QCOMPARE(ui->messages()[1].caption, QStringLiteral("设置默认目录"));
        QCOMPARE(ui->messages()[2], written);
        QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected());
        QCOMPARE(settings().readDefaultDir(), desktop::u16View(target));
        // The label changed with the click itself; the pointer was not moved again.
        QCOMPARE(label1(), QStringLiteral("TXT文件将生成在") + target);
        // The buttons are as the window opened, so this also shows that a direct generate is the
        // setting at start.
        QVERIFY(ui->requestsOf(Request::Kind::saveFile).empty());
    }

    // Each pair of buttons is tried with the other. Only Option1 with Option3 goes without the
    // dialog; either Option2 or Option4 is enough to bring it up.
    void theOptionButtonsChooseTheSaveDialog_data()
    {
        QTest::addColumn<QString>("folderOption");
        QTest::addColumn<QString>("nameOption");
        QTest::addColumn<Dialog>("dialog");
        QTest::newRow("Option1 Option3") << "Option1"
                                         << "Option3" << Dialog::none;
        QTest::newRow("Option1 Option4") << "Option1"
                                         << "Option4" << Dialog::save;
        QTest::newRow("Option2 Option3") << "Option2"
                                         << "Option3" << Dialog::save;
        QTest::newRow("Option2 Option4") << "Option2"
                                         << "Option4" << Dialog::save;
    }
    void theOptionButtonsChooseTheSaveDialog()
    {
        QFETCH(QString, folderOption);
        QFETCH(QString, nameOption);
        QFETCH(Dialog, dialog);
        const QString target = folder(QStringLiteral("pairs"));
        storeDefaultDir(target);
        // The folder is shared by the rows, so the file is named after the row's options, such as
        // Option1Option4. A result left by another row cannot pass for this one's.
        const QString chosen =
            QDir(folder(QStringLiteral("chosen"))).filePath(folderOption + nameOption);
        loadAndConvert(sample());
        // Choosing the other button of a pair and back again leaves one selected per frame.
        choose("Option2");
        choose("Option4");
        choose(qPrintable(folderOption));
        choose(qPrintable(nameOption));
        // Queued in the row without a dialog too, where it must stay unused; the count of requests
        // below tells the two cases apart.
        ui->saveAnswers = {answer(chosen)};
        click("Command3");

        const auto asked = ui->requestsOf(Request::Kind::saveFile);
        QCOMPARE(asked.size(), dialog == Dialog::save ? 1u : 0u);
        QCOMPARE(ui->messages().back(), written);
        // The chosen name has no extension and is expected back unchanged, as text files are
        // written under the name given.
        const QString path =
            dialog == Dialog::save ? chosen : QDir(target).filePath(QStringLiteral("song.txt"));
        QCOMPARE(readBytes(path), expected());
        if (dialog == Dialog::save)
            QCOMPARE(asked.front().detail, QDir(target).filePath(QStringLiteral("song.txt")));
    }

    // Generates through the dialog so that there is a save path to forget, then loads the same
    // file again. Even an unchanged lyric file counts as a new load.
    void aNewLoadForgetsTheSavePath()
    {
        storeDefaultDir(folder(QStringLiteral("forget")));
        loadAndConvert(sample());
        choose("Option4");
        ui->saveAnswers = {
            answer(QDir(folder(QStringLiteral("forget"))).filePath(QStringLiteral("a")))};
        click("Command3");
        // Without this check the test would also pass if the path had never been set.
        QVERIFY(!form->generator().savepath().empty());
        loadAndConvert(sample());
        QVERIFY(form->generator().savepath().empty());
        QVERIFY(form->generator().basename().empty());
    }

    void aLyricNameThatIsNoUtf8KeepsItsBytesInTheResultsName()
    {
        // The byte E9 followed by a dot is not valid UTF-8, so a QString could not carry this name
        // and back. The test therefore keeps to std::filesystem::path and does not use
        // loadAndConvert, which takes a QString.
        const std::filesystem::path lyricFile = filePath(directory.path()) / "caf\xE9.lrc";
        const QString target = folder(QStringLiteral("names"));
        const std::filesystem::path ownName = filePath(target) / "caf\xE9.txt";
        // Qt cannot name these files to remove them with the test's directory.
        const auto removed = qScopeGuard([&] {
            // Runs however the test ends, also when a failed check returns early. Removing a file
            // that was never written does no harm: remove() then just returns false.
            std::filesystem::remove(lyricFile);
            std::filesystem::remove(ownName);
        });
        QVERIFY(
            writeBytes(lyricFile, readBytes(filePath(QUILLAMY_TEST_DATA "/sample-gb18030.lrc"))));
        storeDefaultDir(target);
        ui->openAnswers.push_back(lyricFile);
        click("Command1");
        click("Command2");
        QVERIFY(control(form.get(), "Command3")->isEnabled());

        // The save dialog proposes the lyric file's own name, byte for byte, in the default folder.
        choose("Option4");
        // Another name than the lyric file's own, so the dialog's result does not create ownName
        // and the direct generate below has to write it.
        const std::filesystem::path chosen =
            filePath(folder(QStringLiteral("chosen"))) / "mine.txt";
        ui->saveAnswers = {chosen};
        click("Command3");
        const auto asked = ui->requestsOf(Request::Kind::saveFile);
        QCOMPARE(asked.size(), 1u);
        // Compared as bytes, since turning both names into text could make different names look
        // equal.
        QCOMPARE(nameBytes(asked.front().path), nameBytes(ownName));
        QCOMPARE(ui->messages().back(), written);
        QCOMPARE(QByteArray::fromStdString(readBytes(chosen)), expected());

        // Without the dialog, the result goes straight there.
        choose("Option3");
        click("Command3");
        // The count is still one, so the second generate opened no dialog.
        QCOMPARE(ui->requestsOf(Request::Kind::saveFile).size(), 1u);
        QCOMPARE(ui->messages().back(), written);
        QCOMPARE(QByteArray::fromStdString(readBytes(ownName)), expected());
    }

    void aClickOnTheLabelOpensTheStoredFolder()
    {
        loadAndConvert(sample());
        // The label is hidden until the pointer has been over the button, and it has to be visible
        // to be clicked.
        hoverGenerate();
        clickLabel1();
        QCOMPARE(
            ui->messages().back(),
            (Message {QStringLiteral("目录未指定！！！"), QStringLiteral("错误"), Icon::critical}));
        QVERIFY(ui->requestsOf(Request::Kind::url).empty());

        const QString target = folder(QStringLiteral("open"));
        // Stored after the label was filled in, and still found by the next click: a click reads
        // the settings anew, while a further move does not.
        storeDefaultDir(target);
        clickLabel1();
        const auto opened = ui->requestsOf(Request::Kind::url);
        QCOMPARE(opened.size(), 1u);
        QCOMPARE(opened.front().detail, QUrl::fromLocalFile(target).toString());
    }

    // Sends the window the events that a drag would bring. The events only point to their
    // QMimeData, so it has to live until they have been handled.
    void aDroppedFileIsLoaded()
    {
        const QString path = sample();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint where(8, 300);
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);

        // The drop does what the open dialog does: the path is kept, the preview shows the decoded
        // text and converting becomes possible.
        QCOMPARE(shownPath(form->lrcpath()), path);
        QVERIFY(
            pane(form.get(), "Text1")->text().startsWith(QStringLiteral("[ti:月亮代表我的心]")));
        QVERIFY(control(form.get(), "Command2")->isEnabled());

        // Two files at once, or something that is no local file, are refused.
        QMimeData two;
        two.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
        QDragEnterEvent refused(where, Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
        // Starts as ignored, so isAccepted() can only become true if the window accepts the drag
        // itself.
        refused.ignore();
        QCoreApplication::sendEvent(form.get(), &refused);
        QVERIFY(!refused.isAccepted());
        QMimeData web;
        // The address ends in .lrc like a lyric file, so the refusal has to come from its not
        // being a local file.
        web.setUrls({QUrl(QStringLiteral("https://example.org/a.lrc"))});
        QDragEnterEvent remote(where, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        remote.ignore();
        QCoreApplication::sendEvent(form.get(), &remote);
        QVERIFY(!remote.isAccepted());
    }
};

QTEST_MAIN(Form1GenerateTest)
#include "form1generate_test.moc"
