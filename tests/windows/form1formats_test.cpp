// The formats of the result in the main window: the save dialog's file types decide what is
// written, the chosen type's extension completes a name typed without one, a result never replaces
// what it was made from (the text file aside, as it always could), and the direct generate keeps
// writing the text file.

#include "platform/desktop/qtuserinterface.h"
#include "road/output.h"
#include "tests/support/dialogs.h"
#include "tests/support/musicfiles.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"
#include "windows/generator.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRadioButton>

#include <filesystem>

using namespace quillamy;
using namespace quillamy::test;
using desktop::Icon;
using desktop::Message;
using road::Format;

namespace fs = std::filesystem;

// Makes Format usable in a QVariant, the form in which QtTest carries a table's values from a
// _data slot to QFETCH. The macro specialises a Qt template, so it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Format)

namespace {

// The order is part of the expectation: the type numbers in the tables below are positions in this
// list, so 1 means SRT and 4 means JSON. A new type needs its place here and a matching row in the
// tables.
const QStringList offeredTypes {
    QStringLiteral("纯文本 (*.txt)"),      QStringLiteral("SRT 字幕 (*.srt)"),
    QStringLiteral("WebVTT 字幕 (*.vtt)"), QStringLiteral("整理后的 LRC (*.lrc)"),
    QStringLiteral("JSON (*.json)"),
};

// What the generate command writes into a file named like its lyric file.
enum class Target { lyricFile, linkToLyricFile, musicFile };

} // namespace

// Stands after the unnamed namespace has closed, as the macro works only at global scope.
Q_DECLARE_METATYPE(Target)

class Form1FormatsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    // Qt gives a disabled button no click, so a click too early is simply lost; loadAndConvert
    // therefore checks that Command3 is enabled before a test goes on.
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }
    void choose(const char *name)
    {
        QTest::mouseClick(control<QRadioButton>(form.get(), name), Qt::LeftButton);
    }
    // mkpath also succeeds for a folder that is already there, so a test can ask for the same name
    // again and gets the same path.
    QString folder(const QString &name) const
    {
        const QString path = QDir(directory.path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // Works on a copy named song.lrc, because some rows overwrite their lyric file. The base name
    // also decides the proposed result, song.txt.
    QString sample() const
    {
        return writeLyric(QStringLiteral("song.lrc"),
                          readBytes(QStringLiteral(QUILLAMY_TEST_DATA "/sample-gb18030.lrc")));
    }
    void loadAndConvert(const QString &path)
    {
        // The answer is queued before the click, since Command1 asks for its file while the click
        // is being handled.
        ui->openAnswers.push_back(answer(path));
        click("Command1");
        click("Command2");
        QVERIFY(control(form.get(), "Command3")->isEnabled());
    }
    // Stops with qFatal because QVERIFY leaves a function with a plain return, which one that
    // returns a value cannot use.
    QString storedDefaultDir() const
    {
        const QString target = folder(QStringLiteral("out"));
        if (!settings().writeDefaultDir(desktop::u16View(target)))
            qFatal("cannot store the default folder");
        return target;
    }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        // Set before the window opens, so that a settings path derived from this variable lies in
        // the test's own directory. QtTest runs init before each row, not just once per test.
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }
    void cleanup() { closeForm(); }

    // A row gives the type picked in the dialog, the name typed there and the name that must
    // appear on disk. With type 1, "mine" becomes "mine.srt"; with type 4, "mine.data" keeps the
    // extension it has.
    void theChosenTypeDecidesWhatIsWritten_data()
    {
        QTest::addColumn<qsizetype>("type");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("message");
        // A text file's name has always been taken as typed.
        QTest::newRow("text file") << qsizetype(0) << Format::txt << "mine"
                                   << "mine"
                                   << "恭喜，成功写入TXT！";
        QTest::newRow("SubRip, its extension added") << qsizetype(1) << Format::srt << "mine"
                                                     << "mine.srt"
                                                     << "恭喜，成功写入SRT 字幕！";
        QTest::newRow("WebVTT, its extension typed") << qsizetype(2) << Format::vtt << "mine.vtt"
                                                     << "mine.vtt"
                                                     << "恭喜，成功写入WebVTT 字幕！";
        QTest::newRow("clean LRC, its extension added") << qsizetype(3) << Format::lrc << "mine"
                                                        << "mine.lrc"
                                                        << "恭喜，成功写入整理后的 LRC！";
        QTest::newRow("JSON, another extension kept") << qsizetype(4) << Format::json << "mine.data"
                                                      << "mine.data"
                                                      << "恭喜，成功写入JSON！";
    }

    // Generates twice from one conversion: through the save dialog with the row's type, then
    // directly with Option3, to show that the first choice does not carry over to the second.
    void theChosenTypeDecidesWhatIsWritten()
    {
        QFETCH(qsizetype, type);
        QFETCH(Format, format);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, message);
        const QString target = storedDefaultDir();
        loadAndConvert(sample());
        choose("Option4");
        // The directory outlives a single row, so each type gets its own folder, chosen0 to
        // chosen4. Otherwise the listing below would also find the files of earlier rows.
        const QString chosen = folder(QStringLiteral("chosen%1").arg(type));
        ui->saveAnswers = {answer(QDir(chosen).filePath(typed))};
        ui->saveTypeAnswers = {type};
        click("Command3");

        // One dialog was shown, and it offered all the types at once in their fixed order.
        QCOMPARE(ui->saveTypes, std::vector<QStringList> {offeredTypes});
        const auto asked = ui->requestsOf(Request::Kind::saveFile);
        QCOMPARE(asked.size(), std::size_t(1));
        // The proposed name ends in .txt in each row, as it is made before the user picks a type.
        QCOMPARE(asked.front().detail, QDir(target).filePath(QStringLiteral("song.txt")));
        // Looks at the last message only, since converting the sample has already reported its
        // problems.
        QCOMPARE(ui->messages().back(),
                 (Message {message, QStringLiteral("成功提示"), Icon::none}));
        const QString path = QDir(chosen).filePath(written);
        // Comparing the whole listing also shows that nothing was left under the name as typed:
        // for SRT there is "mine.srt" and no "mine".
        QCOMPARE(QDir(chosen).entryList(QDir::Files), QStringList {written});
        const std::string bytes = readBytes(filePath(path));
        // The expected bytes come from the window's own workspace, so this checks that the right
        // format reached the disk, not what the format looks like.
        QCOMPARE(bytes, road::bytes(form->workspace(), {.format = format}));
        // Each format writes something else than the text file, which stays what it always was.
        const QByteArray text = readBytes(QStringLiteral(QUILLAMY_TEST_DATA "/sample.txt"));
        // Checks both directions: the text row must equal the stored sample, and the four other
        // rows must differ from it.
        QCOMPARE(QByteArray::fromStdString(bytes) == text, format == Format::txt);
        // The generator remembers the completed name, for example "mine.srt", rather than the
        // typed one.
        QCOMPARE(shownPath(form->generator().savepath()), path);

        // The direct generate into the default folder writes the text file, whatever was chosen.
        choose("Option3");
        click("Command3");
        QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral("song.txt"))), text);
        // Even in the JSON row the second message speaks of TXT.
        QCOMPARE(ui->messages().back().text, QStringLiteral("恭喜，成功写入TXT！"));
    }

    // The only permitted row needs both the text type and a lyric file: type 0 over a music file
    // is refused, and so are types 1 and 3 over the lyric file.
    void aResultNeverReplacesWhatItWasMadeFrom_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<qsizetype>("type");
        QTest::addColumn<bool>("refused");
        QTest::newRow("clean LRC over its lyric file") << Target::lyricFile << qsizetype(3) << true;
        QTest::newRow("clean LRC through a link to its lyric file")
            << Target::linkToLyricFile << qsizetype(3) << true;
        QTest::newRow("subtitles over the lyric file") << Target::lyricFile << qsizetype(1) << true;
        QTest::newRow("text file over a music file") << Target::musicFile << qsizetype(0) << true;
        QTest::newRow("clean LRC over a music file") << Target::musicFile << qsizetype(3) << true;
        // What the user could always do with a lyric file they chose to overwrite.
        QTest::newRow("text file over its lyric file, as ever")
            << Target::lyricFile << qsizetype(0) << false;
    }

    void aResultNeverReplacesWhatItWasMadeFrom()
    {
        QFETCH(Target, target);
        QFETCH(qsizetype, type);
        QFETCH(bool, refused);
        (void)storedDefaultDir();
        QString input = sample();
        if (target == Target::musicFile) {
            input = QDir(directory.path()).filePath(QStringLiteral("song.mp3"));
            // The music file carries its lyric in an ID3v2 lyrics frame, so it is the source of
            // the conversion although it is no lyric file.
            QVERIFY(writeMp3(filePath(input),
                             [](TagLib::ID3v2::Tag &tag) { addUslt(tag, "chi", "[00:01]一"); }));
        }
        QString path = input;
        // The link has another name but leads to the same file, so comparing the two paths as text
        // would not be enough to refuse it.
        if (target == Target::linkToLyricFile) {
            path = QDir(directory.path()).filePath(QStringLiteral("link.lrc"));
            QVERIFY(QFile::link(input, path));
        }
        // Read before anything is generated, and compared through the input's own path, so that a
        // write through the link would show too.
        const std::string before = readBytes(filePath(input));
        loadAndConvert(input);
        choose("Option4");
        // The name already has an extension, which the chosen type leaves alone. With type 1,
        // song.lrc therefore stays song.lrc and the subtitles really aim at the lyric file.
        ui->saveAnswers = {answer(path)};
        ui->saveTypeAnswers = {type};
        click("Command3");

        if (refused) {
            // The message names the path the user chose, which is the link's in the link row, not
            // the file behind it.
            QCOMPARE(
                ui->messages().back(),
                (Message {QStringLiteral("结果不能替换它所转换的文件本身，没有写入：\n%1\n请另选一"
                                         "个文件名")
                              .arg(path),
                          QStringLiteral("写入失败"), Icon::critical}));
            QCOMPARE(readBytes(filePath(input)), before);
        } else {
            QCOMPARE(ui->messages().back().text, QStringLiteral("恭喜，成功写入TXT！"));
            // The workspace still holds the conversion after its lyric file has been overwritten,
            // so the expected bytes can be made from it.
            QCOMPARE(readBytes(filePath(input)), road::bytes(form->workspace()));
        }
    }

    // Repeats the choice of a type with Qt's own dialogs in place of scripted answers, using a
    // second window with its own settings folder.
    void theRealSaveDialogWritesTheChosenType()
    {
        desktop::QtUserInterface real;
        const QString target = folder(QStringLiteral("real"));
        const output::SettingsFile stored(filePath(folder(QStringLiteral("realconfig"))));
        QVERIFY(stored.writeDefaultDir(desktop::u16View(target)));
        windows::Form1 mainWindow(real, stored);
        mainWindow.show();
        // Loads directly, so the open dialog does not appear and the save dialog is the first one
        // to handle.
        mainWindow.loadLyric(
            filePath(writeLyric(QStringLiteral("clean.lrc"), "[00:01.00]一\r\n[00:02.00]二\r\n")));
        QTest::mouseClick(control(&mainWindow, "Command2"), Qt::LeftButton);
        QTest::mouseClick(control<QRadioButton>(&mainWindow, "Option4"), Qt::LeftButton);

        // Filled in by the callbacks and compared after the click has returned, since a failed
        // check inside a callback would leave only that callback.
        QStringList offered;
        QString told;
        // Arranged before the click, which does not return while the dialogs are open. For the
        // same reason the message box's handler is set up inside this one, before the file dialog
        // is accepted.
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            offered = dialog->nameFilters();
            dialog->selectNameFilter(offeredTypes[2]);
            whenOpen<QMessageBox>([&](QMessageBox *box) {
                told = box->text();
                box->button(QMessageBox::Ok)->click();
            });
            // QFileDialog makes accept() protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own accept still runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::mouseClick(control(&mainWindow, "Command3"), Qt::LeftButton);
        QCOMPARE(offered, offeredTypes);
        QCOMPARE(told, QStringLiteral("恭喜，成功写入WebVTT 字幕！"));
        // No name was typed, so clean.vtt comes from the proposed name and the chosen type, with
        // no clean.txt beside it.
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList {QStringLiteral("clean.vtt")});
        const std::string subtitles =
            readBytes(filePath(QDir(target).filePath(QStringLiteral("clean.vtt"))));
        QCOMPARE(subtitles, road::bytes(mainWindow.workspace(), {.format = Format::vtt}));
        // The comparison above uses the program's own output on both sides; this line ties it to
        // the header that WebVTT requires.
        QVERIFY(subtitles.starts_with("WEBVTT"));
    }
};

QTEST_MAIN(Form1FormatsTest)
#include "form1formats_test.moc"
