// The loaded lyric file without a window: the checks and the count of a load, reading it in a code
// page, converting it and writing its result, with real files in a temporary directory.

#include "road/output.h"
#include "tests/support/codepages.h"
#include "tests/support/files.h"
#include "tests/support/naturallyrics.h"
#include "windows/lyricdocument.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quillamy;
using test::readBytes;
using test::TemporaryDirectory;
using test::writeBytes;
using windows::Loaded;
using windows::LyricDocument;

namespace fs = std::filesystem;

// What a test loads: a name of its kind, in the test's directory.
enum class Name { empty, missing, directory, fifo, lyricFile };
// Follows a lyric document from a load to the written result. A load checks the path and counts
// only if it passes; reading or choosing a code page then gives a preview, a conversion fills the
// workspace, and a write puts the workspace's text into a file. The steps need that order, as the
// later ones work on the loaded file or on the last conversion. Each test and data row has a new
// temporary directory, and documents made within one test share its settings, which is how a next
// session is played.
Q_DECLARE_METATYPE(Name)
Q_DECLARE_METATYPE(Loaded)
Q_DECLARE_METATYPE(std::optional<files::Encoding>)

namespace {

QString qt(std::u16string_view text)
{
    return QString::fromStdU16String(std::u16string(text));
}

// The helper's std::string becomes a QByteArray, which keeps zero bytes and is printed readably
// when a comparison fails.
QByteArray bytesOf(const fs::path &path)
{
    return QByteArray::fromStdString(readBytes(path));
}

// Compares names by their bytes. Turning them into text could change a name that is not valid
// UTF-8, and comparing paths directly would overlook a doubled separator.
QByteArray nameOf(const fs::path &path)
{
    return QByteArray::fromStdString(path.native());
}

} // namespace

class LyricDocumentTest : public QObject
{
    Q_OBJECT

private:
    // Filled by init and emptied by cleanup, so the helpers below, which use it without asking,
    // may be called only from within a test.
    std::optional<TemporaryDirectory> directory;

    // Every call names the same folder, so a second document in a test sees what the first one
    // stored.
    output::SettingsFile settings() const { return output::SettingsFile(*directory / "config"); }
    // Writes `bytes` as the lyric file `name` in the test's directory and gives its path.
    fs::path lyric(const fs::path &name, std::string_view bytes) const
    {
        // An absolute `name` takes the place of the test's directory, as usual when paths are
        // joined; one test passes a complete path in this way.
        const fs::path path = *directory / name;
        if (!writeBytes(path, bytes))
            qFatal("cannot write %s", path.c_str());
        return path;
    }
    // Creates what the name stands for when it is called. It should run only once in a test,
    // because mkfifo fails if the pipe is already there.
    fs::path named(Name name) const
    {
        switch (name) {
        case Name::empty:
            return {};
        // Nothing is created for this one: the path has to lead nowhere.
        case Name::missing:
            return *directory / "gone.lrc";
        case Name::directory:
            return directory->path();
        case Name::fifo: {
            const fs::path path = *directory / "pipe.lrc";
            if (::mkfifo(path.c_str(), 0600) != 0)
                qFatal("cannot make %s", path.c_str());
            return path;
        }
        case Name::lyricFile:
            return lyric("named.lrc", "[00:05]named\r\n");
        }
        return {};
    }

private slots:
    void init() { directory.emplace(); }
    void cleanup() { directory.reset(); }

    void aLoadCountsOnlyWhenItPassesItsChecks_data()
    {
        QTest::addColumn<Name>("name");
        QTest::addColumn<Loaded>("loaded");
        QTest::newRow("empty name") << Name::empty << Loaded::emptyName;
        QTest::newRow("missing file") << Name::missing << Loaded::noSuchFile;
        QTest::newRow("a directory") << Name::directory << Loaded::notRegular;
        QTest::newRow("a FIFO") << Name::fifo << Loaded::notRegular;
        QTest::newRow("a lyric file") << Name::lyricFile << Loaded::first;
    }
    void aLoadCountsOnlyWhenItPassesItsChecks()
    {
        QFETCH(Name, name);
        QFETCH(Loaded, loaded);
        const fs::path path = named(name);
        // Only the lyric file's row expects `first`; the other four are refusals, which must leave
        // no trace.
        const bool counts = loaded == Loaded::first;

        // Before any load.
        LyricDocument document(settings());
        QCOMPARE(document.load(path), loaded);
        QCOMPARE(document.loadcount(), std::int64_t(counts ? 1 : 0));
        QCOMPARE(nameOf(document.lrcpath()), counts ? nameOf(path) : QByteArray());

        // After a load and a conversion: a refused load leaves the file and its work as they
        // were; a counted one is the later load, which empties the workspace.
        const fs::path other = lyric("other.lrc", "[00:01]a\r\n[aa:bb]x\r\n");
        // A refused load does not use up the `first`: after it, this load is still the first one
        // that counts.
        QCOMPARE(document.load(other), counts ? Loaded::again : Loaded::first);
        QVERIFY(document.convert());
        QCOMPARE(document.workspace().problems().wrongcount(), std::size_t(1));
        const std::int64_t before = document.loadcount();

        // For the lyric file this is the third counted load, so the count goes from 2 to 3 and the
        // workspace is empty. For a missing file the count stays at 1, and the text "a" and its
        // one problem remain.
        QCOMPARE(document.load(path), counts ? Loaded::again : loaded);
        QCOMPARE(document.loadcount(), counts ? before + 1 : before);
        QCOMPARE(nameOf(document.lrcpath()), nameOf(counts ? path : other));
        QCOMPARE(qt(document.workspace().txtall()), counts ? QString() : QStringLiteral("a\r\n"));
        QCOMPARE(document.workspace().problems().wrongcount(), std::size_t(counts ? 0 : 1));
    }

    void aLoadReadsInTheCodePageTheBytesShowAgain()
    {
        LyricDocument document(settings());
        const fs::path path = lyric("song.lrc", "[00:01]a\r\n");
        QCOMPARE(document.load(path), Loaded::first);
        // The choice holds for the file until the next load. Loading clears it even when the path
        // is the same, so a code page picked for one file is not carried over to another.
        QVERIFY(document.chooseCodePage(files::CodePage(files::Encoding::big5)));
        QVERIFY(document.codePage().has_value());
        QCOMPARE(document.load(path), Loaded::again);
        QVERIFY(!document.codePage().has_value());
    }

    void readGivesThePreviewAndWhatTheReadingMet_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<files::Encoding>>("chosen");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<std::size_t>("undecodable");
        QTest::addColumn<std::size_t>("line");
        // The last line has no line end in the file but gets one in the preview. Lines with a time
        // tag are numbered, while the title line before them is shown as it is.
        QTest::newRow("GB18030 as the bytes show")
            << QByteArray("[ti:x]\r\n[00:01]\xB8\xE8\xB4\xCA") << std::optional<files::Encoding>()
            << "[ti:x]\r\n1------   [00:01]歌词\r\n"
            << "GB18030" << std::size_t(0) << std::size_t(0);
        QTest::newRow("UTF-8 as the user chose")
            << QByteArray("[00:01]\xE6\xAD\x8C") << std::optional(files::Encoding::utf8)
            << "1------   [00:01]歌\r\n"
            << "UTF-8" << std::size_t(0) << std::size_t(0);
        QTest::newRow("a stray byte in the third line")
            << QByteArray::fromStdString(test::encodeIn("UTF-8", test::simplifiedLyric))
                   .replace("[00:01.00]", "[00:01.00]\xFF")
            << std::optional<files::Encoding>()
            << "[ti:月亮代表我的心]\r\n[ar:邓丽君]\r\n1------   "
               "[00:01.00]\uFFFD你问我爱你有多深，我爱你有几分\r\n"
            << "UTF-8" << std::size_t(1) << std::size_t(3);
    }
    void readGivesThePreviewAndWhatTheReadingMet()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<files::Encoding>, chosen);
        QFETCH(QString, preview);
        QFETCH(QString, codePage);
        QFETCH(std::size_t, undecodable);
        QFETCH(std::size_t, line);
        LyricDocument document(settings());
        QCOMPARE(document.load(lyric("song.lrc", bytes.toStdString())), Loaded::first);
        // Choosing a code page reads the file at once and gives the same kind of preview as
        // read(), so both can be checked alike.
        const files::Outcome<windows::Preview> read =
            chosen ? document.chooseCodePage(files::CodePage(*chosen)) : document.read();
        QVERIFY(read);
        QCOMPARE(qt(read->text), preview);
        QCOMPARE(QString::fromStdString(read->codePage), codePage);
        QCOMPARE(read->chosen, chosen.has_value());
        QCOMPARE(read->undecodable, undecodable);
        QCOMPARE(read->firstUndecodableLine, line);
    }

    void aChosenCodePageServesTheConversionsAfterIt()
    {
        // A short Korean line has too few bytes for detection to tell it from GB18030.
        LyricDocument document(settings());
        const QString line = QStringLiteral("사랑해요 당신을");
        QCOMPARE(document.load(lyric("kr.lrc", test::encodeIn("EUC-KR", test::koreanShortLine))),
                 Loaded::first);
        QVERIFY(document.convert());
        // Shows that detection alone gets this file wrong; without that, the choice below would
        // prove nothing.
        QVERIFY(!qt(document.workspace().txtall()).contains(line));

        const files::Outcome<windows::Preview> chosen =
            document.chooseCodePage(files::CodePage(files::Encoding::eucKr));
        QVERIFY(chosen);
        QVERIFY(qt(chosen->text).contains(line));
        // The conversion is not told the code page: it takes the one chosen last for this
        // document.
        QVERIFY(document.convert());
        QCOMPARE(qt(document.workspace().txtall()), line + QStringLiteral("\r\n"));

        // Back to what the bytes show.
        const files::Outcome<windows::Preview> detected = document.chooseCodePage({});
        QVERIFY(detected);
        QCOMPARE(QString::fromStdString(detected->codePage), QStringLiteral("GB18030"));
        QVERIFY(!detected->chosen);
        QVERIFY(document.convert());
        QVERIFY(!qt(document.workspace().txtall()).contains(line));
    }

    void aRefusedPathIsNamedForWhatItIs_data()
    {
        QTest::addColumn<Name>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a directory") << Name::directory << "这是一个目录，不是文件";
        QTest::newRow("a FIFO") << Name::fifo << "这是一个命名管道（FIFO），不是普通文件";
    }
    void aRefusedPathIsNamedForWhatItIs()
    {
        QFETCH(Name, name);
        QFETCH(QString, refusal);
        LyricDocument document(settings());
        // Both paths get the same outcome, so only the text of refusal() tells the user what
        // stands there.
        QCOMPARE(document.load(named(name)), Loaded::notRegular);
        QCOMPARE(QString::fromStdString(document.refusal()), refusal);
    }

    void anotherCodePageLeavesNoResultOfTheFormerReading()
    {
        // Converted in the wrong code page, then read again in the right one: what a write could
        // then give must not be the wrong reading's text.
        LyricDocument document(settings());
        QCOMPARE(document.load(lyric("big5.lrc", test::encodeIn("Big5", test::traditionalLyric))),
                 Loaded::first);
        // The wrong code page is chosen openly, so the test does not depend on what detection
        // makes of these bytes.
        QVERIFY(document.chooseCodePage(files::CodePage(files::Encoding::gb18030)));
        QVERIFY(document.convert());
        QVERIFY(!document.workspace().txtall().empty());
        QVERIFY(document.chooseCodePage(files::CodePage(files::Encoding::big5)));
        // Choosing a code page empties the text and the problems. The new reading reaches the
        // workspace only with the next conversion.
        QCOMPARE(qt(document.workspace().txtall()), QString());
        QCOMPARE(document.workspace().problems().wrongcount(), std::size_t(0));
        QVERIFY(document.convert());
        QVERIFY(qt(document.workspace().txtall()).contains(QStringLiteral("你問我愛你有多深")));
    }

    void aFileIsTakenForALyricFileByItsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("lyricLike");
        QTest::newRow("a lyric file") << QByteArray("[ti:x]\r\n[00:01]a\r\n") << true;
        QTest::newRow("text without a tag") << QByteArray("just words\r\n") << true;
        // One time tag outweighs any doubt here: even 64 stray bytes do not make the file binary.
        QTest::newRow("a tag among many stray bytes")
            << (QByteArray("[01:02.03]a\r\n") + QByteArray(64, '\xFF')) << true;
        // The length is given because the zero bytes would otherwise end the array early: eleven
        // UTF-16 units, the byte order mark included, make 22 bytes.
        QTest::newRow("a UTF-16 lyric file, zero bytes and all")
            << QByteArray(reinterpret_cast<const char *>(u"\uFEFF[00:01]a\r\n"), 22) << true;
        QTest::newRow("a PNG image")
            << QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\x00\x00\x01\x00", 20) << false;
        // Without a tag the number of stray bytes decides. Sixteen after the six bytes of "words "
        // make the file binary, and fifteen in the next row do not.
        QTest::newRow("many stray bytes and no tag")
            << (QByteArray("words ") + QByteArray(16, '\xFF')) << false;
        QTest::newRow("a few stray bytes and no tag")
            << (QByteArray("words ") + QByteArray(15, '\xFF')) << true;
    }
    void aFileIsTakenForALyricFileByItsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, lyricLike);
        LyricDocument document(settings());
        QCOMPARE(document.load(lyric("file.lrc", bytes.toStdString())), Loaded::first);
        const files::Outcome<windows::Preview> read = document.read();
        QVERIFY(read);
        // Such a file is still loaded and read; the preview only carries the mark, and the caller
        // decides what to do with it.
        QCOMPARE(read->binary, !lyricLike);
    }

    void convertGivesTheResultTextAndTheProblems_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("txtall");
        QTest::addColumn<QStringList>("problems");
        // The lines come out in the order of their times, not of the file, and the artist tag
        // becomes a heading above them.
        QTest::newRow("no problems")
            << QByteArray("[ar:y]\r\n[00:02]b\r\n[00:01]a\r\n") << "     艺术家：y\r\na\r\nb\r\n"
            << QStringList();
        QTest::newRow("a malformed tag")
            << QByteArray("[ti:t]\r\n[00:02]b\r\n[00:01]a\r\n[aa:bb]x\r\n")
            << "     歌曲：t\r\na\r\nb\r\n"
            << QStringList {
                   QStringLiteral("正文第3行第1个时间标记[aa:bb]格式有误，在该时间点不予显示！")};
        // An empty file is converted without an error, to an empty text and no problems.
        QTest::newRow("an empty file") << QByteArray() << "" << QStringList();
    }
    void convertGivesTheResultTextAndTheProblems()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, txtall);
        QFETCH(QStringList, problems);
        LyricDocument document(settings());
        QCOMPARE(document.load(lyric("song.lrc", bytes.toStdString())), Loaded::first);
        const files::Outcome<windows::Converted> converted = document.convert();
        QVERIFY(converted);
        QCOMPARE(converted->wrongcount, static_cast<std::size_t>(problems.size()));
        QCOMPARE(qt(document.workspace().txtall()), txtall);
        const conversion::ProblemLog &log = document.workspace().problems();
        QCOMPARE(log.wrongcount(), static_cast<std::size_t>(problems.size()));
        // The log counts its messages from 1 and the list from 0, hence the added one.
        for (qsizetype k = 0; k < problems.size(); ++k)
            QCOMPARE(qt(log.message(static_cast<std::size_t>(k) + 1)), problems.at(k));

        // Converting again gives the same result, not the result doubled.
        QVERIFY(document.convert());
        QCOMPARE(qt(document.workspace().txtall()), txtall);
        QCOMPARE(document.workspace().problems().wrongcount(),
                 static_cast<std::size_t>(problems.size()));
    }

    void convertReadsTheFileAsItIsNow()
    {
        LyricDocument document(settings());
        const fs::path path = lyric("song.lrc", "[00:01]first\r\n");
        QCOMPARE(document.load(path), Loaded::first);
        // Overwrites the file after the load, so a conversion from contents kept since then would
        // still give "first".
        lyric("song.lrc", "[00:01]mended\r\n");
        QVERIFY(document.convert());
        QCOMPARE(qt(document.workspace().txtall()), QStringLiteral("mended\r\n"));
    }

    void aFileThatVanishedSinceTheLoadLeavesTheLastResult()
    {
        LyricDocument document(settings());
        const fs::path path = lyric("song.lrc", "[00:01]a\r\n[aa:bb]x\r\n");
        QCOMPARE(document.load(path), Loaded::first);
        QVERIFY(document.convert());
        QVERIFY(fs::remove(path));

        const files::Outcome<windows::Converted> converted = document.convert();
        // The conversion fails before it empties the workspace, so the text and the problem of the
        // last good one are still there below.
        QVERIFY(!converted);
        QCOMPARE(QString::fromStdString(converted.error().reason),
                 QStringLiteral("文件或目录不存在"));
        QCOMPARE(qt(document.workspace().txtall()), QStringLiteral("a\r\n"));
        QCOMPARE(document.workspace().problems().wrongcount(), std::size_t(1));
        // Reading it again in a code page says the same; the file stays the loaded one.
        const files::Outcome<windows::Preview> read =
            document.chooseCodePage(files::CodePage(files::Encoding::gb18030));
        QVERIFY(!read);
        QCOMPARE(read.error().reason, converted.error().reason);
        QCOMPARE(nameOf(document.lrcpath()), nameOf(path));
    }

    void writeGivesTheBytesOfTheRoad()
    {
        LyricDocument document(settings());
        const fs::path data(QUILLAMY_TEST_DATA);
        QCOMPARE(document.load(data / "sample-gb18030.lrc"), Loaded::first);
        QVERIFY(document.convert());
        const fs::path result = *directory / "out" / "song.txt";
        fs::create_directories(result.parent_path());
        QVERIFY(writeBytes(result, "an older, longer file than the result"));

        QVERIFY(document.write(result));
        // The first comparison ties the file to the text of this workspace, the second to a fixed
        // sample; together they would show a mistake shared by the conversion and its output.
        QCOMPARE(bytesOf(result), QByteArray::fromStdString(road::bytes(document.workspace())));
        QCOMPARE(bytesOf(result), bytesOf(data / "sample.txt"));
    }

    void aFailedWriteLeavesTheOlderFileAsItWas()
    {
        LyricDocument document(settings());
        QCOMPARE(document.load(fs::path(QUILLAMY_TEST_DATA) / "sample-gb18030.lrc"), Loaded::first);
        QVERIFY(document.convert());
        const fs::path result = *directory / "out" / "song.txt";
        QVERIFY(writeBytes(result, "old"));
        // A limit on the size of the files this process writes stops the write after its first
        // bytes, for the superuser too.
        rlimit limit {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // The hard limit is kept as it was, so the soft one can be raised again without
        // privileges.
        const rlimit small {16, limit.rlim_max};
        // Ignoring the signal turns the end of the process into an ordinary write error, which the
        // document can return.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The outcome is only stored here and checked after the limit is lifted, as a failing
        // check would return and leave the limit on for the following tests.
        const files::Outcome<void> written = document.write(result);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!written);
        QVERIFY2(written.error().reason.find("文件太大") != std::string::npos,
                 written.error().reason.c_str());
        QCOMPARE(bytesOf(result), QByteArray("old"));
        // Nothing but the old file may be left in the folder, so a write that stops halfway has to
        // clear away what it began.
        QCOMPARE(test::filesBelow(result.parent_path()), std::set<std::string> {"song.txt"});
    }

    void theLyricFolderIsKeptForTheSessionAndTheNext_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<bool>("stored");
        QTest::newRow("UTF-8") << QByteArray("歌词 folder") << true;
        // The folder's own file holds UTF-8 text, in which such a name cannot be written: only
        // this session starts there.
        QTest::newRow("not valid UTF-8") << QByteArray("caf\xE9") << false;
    }
    void theLyricFolderIsKeptForTheSessionAndTheNext()
    {
        QFETCH(QByteArray, folder);
        QFETCH(bool, stored);
        // The folder name goes into the path byte for byte, so the row with the lone E9 byte
        // really makes a directory whose name is not valid UTF-8.
        const fs::path lyrics = *directory / folder.toStdString();
        {
            // The inner block ends this document's life before the next one is made, which then
            // knows only what the settings file holds.
            LyricDocument document(settings());
            QVERIFY(document.lyricFolder().empty());
            QCOMPARE(document.load(lyric(lyrics / "song.lrc", "[00:01]a\r\n")), Loaded::first);
            QCOMPARE(nameOf(document.lyricFolder()), nameOf(lyrics));
            // A load that fails its checks leaves the folder as it was.
            QCOMPARE(document.load(*directory / "elsewhere" / "gone.lrc"), Loaded::noSuchFile);
            QCOMPARE(nameOf(document.lyricFolder()), nameOf(lyrics));
        }
        // For the name that cannot be stored there is no next session to check.
        if (!stored)
            return;
        QCOMPARE(nameOf(LyricDocument(settings()).lyricFolder()), nameOf(lyrics));

        // A stored folder that has gone since is not offered.
        fs::remove_all(lyrics);
        // The settings file still names the folder, so the empty answer shows that its existence
        // is checked when the folder is asked for.
        QVERIFY(LyricDocument(settings()).lyricFolder().empty());
    }

    void aRelativeNameLeavesItsFolderAbsoluteAndPlain()
    {
        lyric(fs::path("sub") / "song.lrc", "[00:01]a\r\n");
        const fs::path before = fs::current_path();
        // The relative name below is resolved against this directory: from within sub,
        // "./../sub/song.lrc" leads back to the file just made.
        fs::current_path(*directory / "sub");
        LyricDocument document(settings());
        const Loaded loaded = document.load(fs::path(".") / ".." / "sub" / "song.lrc");
        // Restored before the first check, so an early return cannot leave the process inside a
        // directory that cleanup removes.
        fs::current_path(before);
        QCOMPARE(loaded, Loaded::first);
        QCOMPARE(nameOf(document.lyricFolder()), nameOf(*directory / "sub"));
        // The stored line holds the absolute folder without the dots, so it stays valid in a
        // session started from another directory.
        QCOMPARE(bytesOf(settings().lyricFolderPath()),
                 nameOf(*directory / "sub") + QByteArray("\r\n"));
    }
};

// No application object is created, so the document has to work without one.
QTEST_APPLESS_MAIN(LyricDocumentTest)
#include "lyricdocument_test.moc"
