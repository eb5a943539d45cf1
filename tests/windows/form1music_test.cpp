// Music files in the main window: the lyrics in their tags loaded into the preview, where they came
// from in its tooltip, a music file without lyrics as a failed load, and the text file written from
// them, with the music file left as it was, byte for byte.

#include "road/audio.h"
#include "tests/support/codepages.h"
#include "tests/support/musicfiles.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>

#include <filesystem>
#include <functional>

using namespace quillamy::test;
using quillamy::desktop::Icon;
using quillamy::desktop::Message;

namespace fs = std::filesystem;

// Writes a music file at the path it is given; false when it could not.
using MakeMusic = std::function<bool(const fs::path &)>;
// QTest tables keep their cells as QVariant, so addColumn<MakeMusic> and QFETCH need the callable
// registered as a metatype. The macro specialises a Qt template and therefore stands at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeMusic)

namespace {

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// Where road::embeddedLyrics says the lyrics of `path` came from.
QString originOf(const QString &path)
{
    // The result has two layers: an outer one that can be empty, and an inner one that holds
    // either lyrics or an error with its reason. Both are checked before origin is read, so a
    // failed read gives a placeholder that fails the comparison instead of a bad dereference.
    const auto lyrics = quillamy::road::embeddedLyrics(filePath(path));
    if (!lyrics || !*lyrics)
        return QStringLiteral("(no lyrics)");
    return qt((*lyrics)->origin);
}

} // namespace

// Each test drives the real window through its buttons: an answer is queued in the scripted user
// interface, a click consumes it, and the panes, tooltips and recorded messages are compared
// afterwards. Music files are made with TagLib inside the fixture's temporary directory. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row,
// with init() and cleanup() around each run.
class Form1MusicTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    void load(const QString &path)
    {
        // The answer has to be queued before the click, because the click is handled before
        // mouseClick returns and the file dialog is answered during it.
        ui->openAnswers.push_back(answer(path));
        click("Command1");
    }
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }
    bool enabled(const char *name) const { return control(form.get(), name)->isEnabled(); }
    QString text(const char *name) const { return pane(form.get(), name)->text(); }
    QMenu *encodingMenu() const { return control<QMenu>(form.get(), "encodingMenu"); }
    QString folder(const QString &name) const
    {
        const QString path = QDir(directory.path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // Creates the file through `make` and returns its path. QVERIFY returns without a value and so
    // cannot be used here; qFatal ends the whole run instead, since a test without its input file
    // would prove nothing.
    QString music(const QString &name, const MakeMusic &make) const
    {
        const QString path = QDir(directory.path()).filePath(name);
        if (!make(filePath(path)))
            qFatal("TagLib could not write %s", qPrintable(name));
        return path;
    }
    static MakeMusic uslt(const char *text)
    {
        // Both lambdas capture the bare pointer, not a copy of the text, and run only when the
        // test body calls music(), after the _data slot has returned. Pass string literals, which
        // live long enough.
        return [text](const fs::path &path) {
            return writeMp3(path, [text](TagLib::ID3v2::Tag &tag) {
                // The title is there to be told apart from a [ti:] line in the lyrics: it turns up
                // in the preview only in rows whose text has no such line.
                tag.setTitle(unicode("标签里的歌名"));
                addUslt(tag, "chi", text);
            });
        };
    }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        // Set before the form opens, so that its settings are looked up in the temporary directory
        // and not in the user's own configuration.
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }
    void cleanup() { closeForm(); }

    void aMusicFileLoadsItsLyricsAndWritesTheTextFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<MakeMusic>("make");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("result");

        // The [ti:] line in the text wins over the title in the tag. The preview numbers the lines
        // in file order, 二 at 2 s before 一 at 1 s, while the result is sorted by time and has 一
        // first.
        QTest::newRow("ID3v2 USLT with LRC text")
            << "song.mp3" << uslt("[ti:歌]\n[00:02.00]二\n[00:01.00]一\n")
            << "[ti:歌]\r\n1------   [00:02.00]二\r\n2------   [00:01.00]一\r\n"
            << "ID3v2 USLT" << false << "     歌曲：歌\r\n一\r\n二\r\n";
        // Synchronised times are milliseconds: 1500 becomes [00:01.500] and 2250 becomes
        // [00:02.250]. The line break in front of 二 is dropped, title and artist become heading
        // lines, and the USLT line at 9 s must appear nowhere.
        QTest::newRow("ID3v2 SYLT before USLT")
            << "synced.mp3" << MakeMusic([](const fs::path &path) {
                   return writeMp3(path, [](TagLib::ID3v2::Tag &tag) {
                       tag.setTitle(unicode("歌"));
                       tag.setArtist(unicode("人"));
                       addUslt(tag, "eng", "[00:09.00]unsynchronised\n");
                       addSylt(tag, {{1500, "一"}, {2250, "\n二"}});
                   });
               })
            << "[ti:歌]\r\n[ar:人]\r\n1------   [00:01.500]一\r\n2------   [00:02.250]二\r\n"
            << "ID3v2 SYLT" << false << "     歌曲：歌\r\n     艺术家：人\r\n一\r\n二\r\n";
        // The lyrics bring their own title but no album, so just the album is taken from the tags
        // and put ahead of them. The last line has no line break in the tag and still gets one in
        // the preview.
        QTest::newRow("FLAC LYRICS with the album from its tags")
            << "song.flac" << MakeMusic([](const fs::path &path) {
                   return writeFlac(path, [](TagLib::Ogg::XiphComment &tag) {
                       tag.setAlbum(unicode("专辑"));
                       tag.addField("LYRICS", unicode("[ti:歌]\n[00:01.00]一\n[00:02.00]二"));
                   });
               })
            << "[al:专辑]\r\n[ti:歌]\r\n1------   [00:01.00]一\r\n2------   [00:02.00]二\r\n"
            << "Xiph 注释 LYRICS" << false
            << "     所属专辑：专辑\r\n     歌曲：歌\r\n一\r\n二\r\n";
        QTest::newRow("plain lyrics without time tags")
            << "plain.mp3" << uslt("一\r\n\r\n二")
            << "[ti:标签里的歌名]\r\n1------   [00:00.000]一\r\n2------   [00:00.000]\r\n"
               "3------   [00:00.000]二\r\n"
            << "ID3v2 USLT" << true << "     歌曲：标签里的歌名\r\n一\r\n\r\n二\r\n";
    }

    void aMusicFileLoadsItsLyricsAndWritesTheTextFile()
    {
        QFETCH(QString, name);
        QFETCH(MakeMusic, make);
        QFETCH(QString, preview);
        QFETCH(QString, origin);
        QFETCH(bool, plain);
        QFETCH(QString, result);
        const QString path = music(name, make);
        // Taken before the load, so that the last comparison covers loading, converting and
        // writing together.
        const std::string before = readBytes(filePath(path));

        load(path);
        QCOMPARE(text("Text1"), preview);
        QVERIFY(ui->messages().empty());
        QVERIFY(enabled("Command2"));
        // The tooltip says which tag the lyrics came from, in the words the road has for it.
        const QString tooltip = pane(form.get(), "Text1")->toolTip();
        QCOMPARE(tooltip, QStringLiteral("来自 ") + originOf(path));
        // The comparison above asks the same road function for both sides and would pass with any
        // origin, so the table's literal is checked too. It is only a prefix, because the origin
        // of plain lyrics goes on with the note about missing time tags.
        QVERIFY2(tooltip.startsWith(QStringLiteral("来自 ") + origin), qPrintable(tooltip));
        QCOMPARE(tooltip.contains(QStringLiteral("没有时间标记，逐行给出原文")), plain);
        // Lyrics from tags are Unicode already: no code page would read them otherwise.
        QVERIFY(!encodingMenu()->isEnabled());

        click("Command2");
        QCOMPARE(text("Text2"), result);
        QVERIFY(enabled("Command3"));

        const QString target = folder(QStringLiteral("out"));
        // With a default folder stored, the generate button writes straight away; without one it
        // would first ask for a folder.
        QVERIFY(settings().writeDefaultDir(quillamy::desktop::u16View(target)));
        click("Command3");
        QCOMPARE(ui->messages().back().text, QStringLiteral("恭喜，成功写入TXT！"));
        // completeBaseName drops just the last suffix: song.mp3 gives song.txt.
        const QString written =
            QDir(target).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".txt"));
        // The file holds the pane's text plus one more line break, in GB18030. The first row
        // therefore ends in 二 followed by two CRLF pairs.
        QCOMPARE(readBytes(filePath(written)),
                 encodeIn("GB18030", (result + QStringLiteral("\r\n")).toStdU16String()));
        QCOMPARE(readBytes(filePath(path)), before);
    }

    void aMusicFileWithoutLyricsIsAFailedLoad_data()
    {
        QTest::addColumn<MakeMusic>("make");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no lyrics") << MakeMusic([](const fs::path &path) {
            return writeMp3(path,
                            [](TagLib::ID3v2::Tag &tag) { tag.setTitle(unicode("没有歌词的歌")); });
        }) << "没有内嵌歌词";
        // The 24 bytes left are the 10-byte ID3v2 header, a 10-byte frame header and 4 bytes of
        // frame content, so the sizes declared in the tag run past the end of the file. The empty
        // reason tells the test to ask the road for its wording.
        QTest::newRow("cut short in its tag") << MakeMusic([](const fs::path &path) {
            if (!writeMp3(path, [](TagLib::ID3v2::Tag &tag) { addUslt(tag, "chi", "[00:01]一"); }))
                return false;
            fs::resize_file(path, 24);
            return true;
        }) << QString();
    }

    void aMusicFileWithoutLyricsIsAFailedLoad()
    {
        QFETCH(MakeMusic, make);
        QFETCH(QString, reason);
        // After a lyric file that could be converted, so that every control was enabled.
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        click("Command2");
        QVERIFY(enabled("Command3"));
        QVERIFY(encodingMenu()->isEnabled());
        // Forgets what the successful load and conversion recorded, so that the exact list
        // compared below holds the failed load alone.
        ui->requests.clear();

        const QString path = music(QStringLiteral("silent.mp3"), make);
        const std::string before = readBytes(filePath(path));
        if (reason.isEmpty()) {
            const auto lyrics = quillamy::road::embeddedLyrics(filePath(path));
            // An outer value with an error inside is the case wanted here: the file was taken as
            // music, but no lyrics came out of it.
            QVERIFY(lyrics.has_value() && !lyrics->has_value());
            reason = qt(lyrics->error().reason);
        }
        load(path);
        // The whole list is compared, so a second message would fail too. The two-argument arg()
        // fills both places in one pass, so a percent sign in the path is not taken for a
        // placeholder.
        QCOMPARE(
            ui->messages(),
            (std::vector<Message> {{QStringLiteral("无法读取歌词文件“%1”：%2").arg(path, reason),
                                    QStringLiteral("错误"), Icon::critical}}));
        // Nothing of the earlier song may stay behind: both panes are emptied and the buttons that
        // would convert or write it are disabled again.
        QCOMPARE(text("Text1"), QString());
        QCOMPARE(text("Text2"), QString());
        QVERIFY(!enabled("Command2"));
        QVERIFY(!enabled("Command3"));
        QVERIFY(!encodingMenu()->isEnabled());
        QCOMPARE(readBytes(filePath(path)), before);
    }

    void aDroppedMusicFileLoadsAndALyricFileAfterItHasItsCodePageAgain()
    {
        const QString path = music(QStringLiteral("dropped.mp3"), uslt("[00:01.00]一\n"));
        // The events keep a pointer to this object and do not own it, so it has to outlive both
        // sendEvent calls.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint where(8, 300);
        // A drop follows an accepted enter event, as in a real drag. Both go directly to the form
        // and are handled before sendEvent returns.
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        QCOMPARE(shownPath(form->lrcpath()), path);
        QCOMPARE(text("Text1"), QStringLiteral("[ti:标签里的歌名]\r\n1------   [00:01.00]一\r\n"));
        QVERIFY(pane(form.get(), "Text1")->toolTip().startsWith(QStringLiteral("来自 ID3v2 USLT")));
        QVERIFY(!encodingMenu()->isEnabled());

        // The music file switched the encoding menu off; loading an ordinary lyric file must
        // switch it on again and replace the origin in the tooltip with the encoding.
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        QCOMPARE(pane(form.get(), "Text1")->toolTip(), QStringLiteral("编码：UTF-8（自动识别）"));
        QVERIFY(encodingMenu()->isEnabled());
    }
};

// The test class is declared in a source file, so the moc output has to be included here, after
// the class.
QTEST_MAIN(Form1MusicTest)
#include "form1music_test.moc"
