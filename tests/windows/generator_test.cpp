// The generate command, the default output directory and its settings file, through a scripted
// user interface and real files in a temporary directory.

#include "platform/desktop/paths.h"
#include "platform/files/textcodec.h"
#include "tests/support/files.h"
#include "tests/support/scripteduserinterface.h"
#include "windows/generator.h"
#include "windows/lyricdocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace quillamy;
using desktop::Icon;
using desktop::Message;
using output::SettingsFile;
using test::readBytes;
using test::Request;
using test::ScriptedUserInterface;
using test::writeBytes;
using windows::DirectoryOption;
using windows::Generated;
using windows::Generator;
using windows::LyricDocument;
using windows::NameOption;

// Runs the generate command on a converted lyric document, with the answers to its dialogs laid
// down beforehand, and compares the messages, the requests and the files left on disk. One
// document and its expected result are made once and shared, while the settings folder and the
// scripted user interface are new for each test and each data row. A test first stores a default
// folder or scripts the answers, because the command takes both while it runs, and then calls
// generate. Folders in the temporary directory last until the end of the run, so a test with
// several rows removes or overwrites what the row before it left.
Q_DECLARE_METATYPE(DirectoryOption)
Q_DECLARE_METATYPE(NameOption)

// Whether a generate command shows the save dialog.
enum class Dialog { none, save };
Q_DECLARE_METATYPE(Dialog)

namespace {

// Encodes with the program's own codec, so a settings file made by a test has the same encoding as
// one the program writes.
QByteArray gb18030(const QString &text)
{
    // The view only refers to the characters of `text`, which stays alive until the encoded copy
    // has been returned.
    const QStringView view(text);
    return QByteArray::fromStdString(
        files::encodeText(std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())),
                          files::Encoding::gb18030));
}

// Comes before the directory dialog when no default folder can be read from the settings,
// whichever options the command was given.
const Message firstUse {QStringLiteral("您还未设置默认保存目录，请设置"),
                        QStringLiteral("设置默认目录"), Icon::none};
// Follows `firstUse` when the directory dialog ends without a folder; the command then stops.
const Message declined {QStringLiteral("用户放弃定义默认路径！"), QStringLiteral("空值"),
                        Icon::critical};
// Appears once for every answer that names a folder which does not exist, and the directory dialog
// opens again after it.
const Message again {QStringLiteral("重新录入！"), QStringLiteral("错误"), Icon::exclamation};
// Tells of a finished write, so a test that expects a failure also proves that this message is
// absent by comparing the whole list or its size.
const Message written {QStringLiteral("恭喜，成功写入TXT！"), QStringLiteral("成功提示"),
                       Icon::none};
// Answers a save dialog that was cancelled, and also one that was confirmed with an empty path.
const Message abandoned {QStringLiteral("用户放弃写入"), QStringLiteral("放弃提示"), Icon::none};

} // namespace

// Helpers that return a value stop the run with qFatal when they fail, because the QtTest check
// macros return without a value and fit only void functions.
class GeneratorTest : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last: the directory is removed only after the document,
    // whose settings folder lies inside it.
    QTemporaryDir root;
    // Only a path until something writes there. Tests that need a first use rely on init leaving
    // the folder unmade.
    QString settingsFolder;
    // A document that has loaded and converted a lyric file named song.lrc.
    std::unique_ptr<LyricDocument> document;
    QByteArray expected; // the result file's bytes for it
    // The commands of a test all report here, so the messages of several generate calls add up in
    // one list until `requests` is cleared.
    ScriptedUserInterface userInterface;

    // Gives the same folder when called again with the same name, together with the files that an
    // earlier data row left in it.
    QString folder(const QString &name)
    {
        const QString path = QDir(root.path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    SettingsFile settings() const { return SettingsFile(test::filePath(settingsFolder)); }
    QString settingsPath() const { return desktop::qtPath(settings().path()); }
    // Reads the folder back through SettingsFile, the way the program does, and gives nullopt when
    // the file holds no usable folder.
    std::optional<QString> storedDir() const
    {
        const std::optional<std::u16string> stored = settings().readDefaultDir();
        if (!stored)
            return std::nullopt;
        return desktop::qtText(std::u16string_view(*stored));
    }
    // Takes the settings folder as it is at this call, so a test that changes `settingsFolder` has
    // to do so before it makes its command.
    Generator generator() { return Generator(userInterface, nullptr, settings()); }
    // A document of its own, away from the settings of the generate command under test, that
    // has loaded and converted the lyric file at `path`.
    std::unique_ptr<LyricDocument> converted(const std::filesystem::path &path)
    {
        // A load records the lyric file's folder in the document's settings. With a folder of its
        // own the document cannot create the settings folder that a test expects to be missing.
        auto loaded = std::make_unique<LyricDocument>(
            SettingsFile(test::filePath(QDir(root.path()).filePath(QStringLiteral("document")))));
        // A new document answers `first`; `again` would be a later load. Every other outcome means
        // a refused path, and without a converted document no result could be trusted.
        const windows::Loaded outcome = loaded->load(path);
        if ((outcome != windows::Loaded::first && outcome != windows::Loaded::again) ||
            !loaded->convert())
            qFatal("cannot load and convert %s", path.c_str());
        return loaded;
    }
    // Writes the settings file directly, in its form on disk of one GB18030 line ended by CR LF,
    // so a test can start with a stored folder without going through the first use. A second call
    // replaces the folder.
    void storeDefaultDir(const QString &directory)
    {
        QDir().mkpath(settingsFolder);
        writeBytes(settingsPath(), gb18030(directory + QStringLiteral("\r\n")));
    }

private slots:
    // Runs once, before the first init. The sample is copied under the name song.lrc because the
    // result takes its name from the lyric file, and the tests look for song.txt.
    void initTestCase()
    {
        QVERIFY(root.isValid());
        const QString data = QStringLiteral(QUILLAMY_TEST_DATA);
        const QByteArray lyric = readBytes(data + QStringLiteral("/sample-gb18030.lrc"));
        expected = readBytes(data + QStringLiteral("/sample.txt"));
        const QString lyricPath =
            QDir(folder(QStringLiteral("in.d"))).filePath(QStringLiteral("song.lrc"));
        writeBytes(lyricPath, lyric);
        document = converted(test::filePath(lyricPath));
    }

    void init()
    {
        // A new settings folder for every test: each starts as a first use.
        static int count = 0;
        // The first test gets config1/Quillamy and the next one config2/Quillamy, so no test finds
        // a folder stored by another.
        settingsFolder =
            QDir(root.path()).filePath(QStringLiteral("config%1/Quillamy").arg(++count));
        // A new object also drops unused answers and a `urlsOpen` that an earlier test had set to
        // false.
        userInterface = ScriptedUserInterface();
    }

    void firstUseStoresTheChosenFolderAndWrites()
    {
        const QString target = folder(QStringLiteral("歌词"));
        // Answers are used up in order, one for each directory dialog; with none left the dialog
        // counts as declined.
        userInterface.directoryAnswers = {test::filePath(target)};
        QStringList captions;
        Generator command = generator();
        // The callback writes into `captions`, which is declared before the command and therefore
        // outlives it.
        command.onLabel1Caption = [&](const QString &caption) { captions << caption; };

        command.generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName);

        // The lists are compared whole, so a missing, additional or misplaced message fails the
        // test.
        QCOMPARE(userInterface.messages(), (std::vector<Message> {firstUse, written}));
        const auto asked = userInterface.requestsOf(Request::Kind::directory);
        QCOMPARE(asked.size(), 1u);
        // For a directory dialog the detail is the folder it starts in, which is the home
        // directory while nothing is stored.
        QCOMPARE(asked.front().detail, QDir::homePath());
        // The settings file holds the folder in GB18030 and one CR LF; "歌词" is B8 E8 B4 CA.
        QCOMPARE(readBytes(settingsPath()), root.path().toUtf8() + "/\xB8\xE8\xB4\xCA\r\n");
        QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
        // One caption is expected, sent once the folder has been stored.
        QCOMPARE(captions, QStringList {QStringLiteral("TXT文件将生成在") + target});
        QCOMPARE(desktop::qtPath(command.defaultdir()), target);
        QCOMPARE(desktop::qtPath(command.basename()), QStringLiteral("song"));
    }

    void firstUseDeclinedWritesNothing()
    {
        QStringList captions;
        Generator command = generator();
        command.onLabel1Caption = [&](const QString &caption) { captions << caption; };
        // No directory answer was scripted, so the dialog gives no folder and the command ends
        // before it reaches the document's text.
        QCOMPARE(
            command.generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName),
            Generated::dircancel);

        QCOMPARE(userInterface.messages(), (std::vector<Message> {firstUse, declined}));
        QVERIFY(!QFile::exists(settingsPath()));
        QVERIFY(captions.isEmpty());
        // The next generate command starts the first use again.
        userInterface.requests.clear();
        // The other options make no difference: a default folder is asked for even when the save
        // dialog would choose the place.
        command.generate(*document, DirectoryOption::newDirectory, NameOption::customName);
        QCOMPARE(userInterface.messages(), (std::vector<Message> {firstUse, declined}));
    }

    void aVanishedFolderIsAskedForAgain()
    {
        // Only the path is put together here. Calling folder() would create the directory and make
        // the answer valid.
        const QString gone = QDir(root.path()).filePath(QStringLiteral("gone"));
        const QString target = folder(QStringLiteral("again"));
        // Two answers are refused and the third is taken, which gives `firstUse`, `again`,
        // `again`, `written`. Two refusals in a row show that the question is repeated until an
        // answer serves.
        userInterface.directoryAnswers = {test::filePath(gone), test::filePath(gone),
                                          test::filePath(target)};
        generator().generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName);

        QCOMPARE(userInterface.messages(),
                 (std::vector<Message> {firstUse, again, again, written}));
        QCOMPARE(storedDir(), target);
        QVERIFY(QFile::exists(QDir(target).filePath(QStringLiteral("song.txt"))));
    }

    void aFolderNameWithALineBreakIsRefusedAndAskedAgain()
    {
        // The folder really exists, so the refusal can only come from the line break in its name.
        // The settings file keeps the folder in its first line, and this one would be read back as
        // a path ending in "two".
        const QString twoLines = folder(QStringLiteral("two\nlines"));
        const QString target = folder(QStringLiteral("one line"));
        userInterface.directoryAnswers = {test::filePath(twoLines), test::filePath(target)};
        generator().generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName);

        const Message refused {
            QStringLiteral("目录名中有换行符，无法保存为默认目录，请另选一个目录"),
            QStringLiteral("错误"), Icon::exclamation};
        QCOMPARE(userInterface.messages(), (std::vector<Message> {firstUse, refused, written}));
        QCOMPARE(storedDir(), target);
        QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
        QVERIFY(!QFile::exists(QDir(twoLines).filePath(QStringLiteral("song.txt"))));
    }

    void aStoredFolderAsksNothing()
    {
        const QString target = folder(QStringLiteral("stored"));
        storeDefaultDir(target);
        // The older contents would show if the command appended to the file or left the file's old
        // tail behind a shorter text.
        writeBytes(QDir(target).filePath(QStringLiteral("song.txt")), "an older, longer file");
        generator().generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName);

        QCOMPARE(userInterface.messages(), (std::vector<Message> {written}));
        QVERIFY(userInterface.requestsOf(Request::Kind::directory).empty());
        QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
    }

    void anUnusableSettingsFileCountsAsNone_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty file") << QByteArray();
        // Only the first line counts: the folder named in the second line is not taken in its
        // place.
        QTest::newRow("empty first line") << QByteArray("\r\n/somewhere\r\n");
        // These bytes are never written. They are a mark for the test, which makes a directory
        // where the settings file should be, so that reading it as a file fails.
        QTest::newRow("unreadable") << QByteArray("(a folder in its place)");
    }
    void anUnusableSettingsFileCountsAsNone()
    {
        QFETCH(QByteArray, contents);
        QDir().mkpath(settingsFolder);
        const QString path = settingsPath();
        if (contents.startsWith("(a folder"))
            QDir().mkpath(path);
        else
            writeBytes(path, contents);
        // Checked apart from the command, so a failure tells whether the reading or the first use
        // after it went wrong.
        QCOMPARE(storedDir(), std::nullopt);
        generator().generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName);
        QCOMPARE(userInterface.messages(), (std::vector<Message> {firstUse, declined}));
    }

    // Only the default folder together with the lyric file's name settles the whole path; each of
    // the other three pairs leaves something to choose and opens the save dialog.
    void everyOptionPair_data()
    {
        QTest::addColumn<DirectoryOption>("directory");
        QTest::addColumn<NameOption>("name");
        QTest::addColumn<Dialog>("dialog");
        QTest::newRow("default folder, lyric name")
            << DirectoryOption::defaultDirectory << NameOption::lyricName << Dialog::none;
        QTest::newRow("default folder, own name")
            << DirectoryOption::defaultDirectory << NameOption::customName << Dialog::save;
        QTest::newRow("new folder, lyric name")
            << DirectoryOption::newDirectory << NameOption::lyricName << Dialog::save;
        QTest::newRow("new folder, own name")
            << DirectoryOption::newDirectory << NameOption::customName << Dialog::save;
    }
    void everyOptionPair()
    {
        QFETCH(DirectoryOption, directory);
        QFETCH(NameOption, name);
        QFETCH(Dialog, dialog);
        const QString target = folder(QStringLiteral("pairs"));
        storeDefaultDir(target);
        // A confirmed name without an extension gives a file without one.
        const QString chosen =
            QDir(folder(QStringLiteral("elsewhere"))).filePath(QStringLiteral("mine"));
        // The rows share both folders. A file left by the row before would spoil the checks below
        // that one of the two does not exist; in the first row there is nothing to remove, and the
        // result is ignored.
        QFile::remove(chosen);
        QFile::remove(QDir(target).filePath(QStringLiteral("song.txt")));
        // Scripted for the row without a dialog too, where it stays unused; the count of requests
        // below shows that.
        userInterface.saveAnswers = {test::filePath(chosen)};

        Generator command = generator();
        command.generate(*document, directory, name);

        QCOMPARE(userInterface.messages(), (std::vector<Message> {written}));
        const auto asked = userInterface.requestsOf(Request::Kind::saveFile);
        QCOMPARE(asked.size(), dialog == Dialog::save ? 1u : 0u);
        if (dialog == Dialog::save) {
            // The dialog proposes the stored folder and the lyric file's name with .txt, even when
            // a new folder or an own name was asked for.
            QCOMPARE(asked.front().detail, QDir(target).filePath(QStringLiteral("song.txt")));
            QCOMPARE(readBytes(chosen), expected);
            QVERIFY(!QFile::exists(QDir(target).filePath(QStringLiteral("song.txt"))));
            // The command remembers the confirmed path, not the proposed one.
            QCOMPARE(desktop::qtPath(command.savepath()), chosen);
        } else {
            QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
            QVERIFY(!QFile::exists(chosen));
        }
    }

    void aCancelledSaveDialogWritesNothing()
    {
        const QString target = folder(QStringLiteral("cancel"));
        storeDefaultDir(target);
        const QString chosen = QDir(target).filePath(QStringLiteral("first.txt"));
        // The first dialog is confirmed and the second one cancelled, both for the same command,
        // so a path kept from the first call would show if the second one used it.
        userInterface.saveAnswers = {test::filePath(chosen), std::nullopt};
        Generator command = generator();
        command.generate(*document, DirectoryOption::newDirectory, NameOption::customName);
        // The removal succeeds only if the first call wrote the file, and it clears the way for
        // the check that the cancelled call wrote nothing.
        QVERIFY(QFile::remove(chosen));

        QCOMPARE(command.generate(*document, DirectoryOption::newDirectory, NameOption::customName),
                 Generated::savecancel);
        QCOMPARE(userInterface.messages(), (std::vector<Message> {written, abandoned}));
        QVERIFY(!QFile::exists(chosen));

        // A write without a dialog afterwards succeeds and says so.
        QCOMPARE(
            command.generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName),
            Generated::written);
        // Only the last message is compared, as the list still holds those of the two calls
        // before.
        QCOMPARE(userInterface.messages().back(), written);
    }

    void anEmptyResultIsOneLineEnd()
    {
        const QString target = folder(QStringLiteral("empty"));
        storeDefaultDir(target);
        // A name that begins with its only dot has an empty base name, so the result is called
        // just .txt.
        const QString lyric = QDir(folder(QStringLiteral("x"))).filePath(QStringLiteral(".lrc"));
        // The time in the tag is malformed, so the line gives no text and the conversion ends with
        // an empty result.
        writeBytes(lyric, "[00:xx]no valid tag\r\n");
        const std::unique_ptr<LyricDocument> nothing = converted(test::filePath(lyric));
        generator().generate(*nothing, DirectoryOption::defaultDirectory, NameOption::lyricName);
        QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral(".txt"))), QByteArray("\r\n"));
    }

    // The base name runs to the first dot of the file name, and dots in the folder do not count:
    // a.b.lrc gives "a", and x.y/song.lrc gives "song".
    void baseNames_data()
    {
        // Each lyric file is loaded by this name, from the working directory.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("basename");
        QTest::newRow("plain") << QStringLiteral("歌词/song.lrc") << QStringLiteral("song");
        QTest::newRow("two dots") << QStringLiteral("歌词/a.b.lrc") << QStringLiteral("a");
        QTest::newRow("dotted folder") << QStringLiteral("x.y/song.lrc") << QStringLiteral("song");
        QTest::newRow("no folder") << QStringLiteral("song.lrc") << QStringLiteral("song");
        // A null QString compares equal to an empty one, so this row expects an empty base name.
        QTest::newRow("dot first") << QStringLiteral("歌词/.lrc") << QString();
        QTest::newRow("no dot") << QStringLiteral("歌词/歌") << QStringLiteral("歌");
    }
    void baseNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, basename);
        const QString target = folder(QStringLiteral("names"));
        storeDefaultDir(target);
        const QString working = folder(QStringLiteral("working"));
        // The folders in `path` are not made here; writeBytes creates the ones that are missing.
        writeBytes(QDir(working).filePath(path), "[00:01]a\r\n");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working));
        // Goes back to the old directory on every way out, including a check that returns early.
        // Otherwise later tests would run from inside the temporary directory.
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        const std::unique_ptr<LyricDocument> loaded = converted(test::filePath(path));
        Generator command = generator();
        QCOMPARE(
            command.generate(*loaded, DirectoryOption::defaultDirectory, NameOption::lyricName),
            Generated::written);
        QCOMPARE(desktop::qtPath(command.basename()), basename);
        // Removing the file proves that it was written under this name. Three rows expect
        // song.txt, so a file left behind could pass for the result of the next row.
        QVERIFY(QFile::remove(QDir(target).filePath(basename + QStringLiteral(".txt"))));
    }

    void aFailedWriteIsReportedNotCelebrated()
    {
        // A default folder that has become a file: nobody, not even the superuser, can write
        // into it.
        const QString blocked = QDir(root.path()).filePath(QStringLiteral("blocked"));
        writeBytes(blocked, "a file now");
        storeDefaultDir(blocked);
        generator().generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName);
        const auto messages = userInterface.messages();
        // The single message is the failure: a stored path is not asked for again just because it
        // is no directory, and no success follows.
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(messages.front().caption, QStringLiteral("写入失败"));
        QCOMPARE(messages.front().icon, Icon::critical);
        QVERIFY(messages.front().text.contains(blocked + QStringLiteral("/song.txt")));
        QVERIFY(messages.front().text.contains(QStringLiteral("路径中有一段不是目录")));
        QCOMPARE(readBytes(blocked), QByteArray("a file now"));
    }

    void aWriteIntoAFolderWithoutPermissionKeepsTheOldFile()
    {
        // Permission bits do not stop the superuser, so the write would succeed and the test would
        // fail for no reason.
        if (::geteuid() == 0)
            QSKIP("the superuser may write anywhere");
        const QString target = folder(QStringLiteral("readonly"));
        storeDefaultDir(target);
        const QString old = QDir(target).filePath(QStringLiteral("song.txt"));
        writeBytes(old, "old");
        // Takes the write permission from the folder, not from song.txt. The expected failure
        // therefore also shows that a result is not simply written over the old file in place.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
        generator().generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName);
        // Given back before the checks, since a failing one returns at once and would leave a
        // folder whose contents cannot be removed at the end.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(userInterface.messages().size(), 1u);
        QCOMPARE(userInterface.messages().front().caption, QStringLiteral("写入失败"));
        QCOMPARE(readBytes(old), QByteArray("old"));
    }

    void aSettingsFileThatCannotBeWrittenIsReported()
    {
        // The settings folder's parent is a file, so the folder cannot be made.
        const QString parent = QDir(root.path()).filePath(QStringLiteral("notafolder"));
        writeBytes(parent, "x");
        // Replaces the folder chosen by init, and has to come before the command is made from it.
        settingsFolder = parent + QStringLiteral("/Quillamy");
        const QString target = folder(QStringLiteral("unsaved"));
        userInterface.directoryAnswers = {test::filePath(target)};
        QStringList captions;
        Generator command = generator();
        command.onLabel1Caption = [&](const QString &caption) { captions << caption; };
        command.generate(*document, DirectoryOption::defaultDirectory, NameOption::lyricName);
        // The label shows only what is stored.
        QVERIFY(captions.isEmpty());
        const auto messages = userInterface.messages();
        // The three messages are the first use, the failure that names the settings file, and the
        // success of the write.
        QCOMPARE(messages.size(), 3u);
        QCOMPARE(messages[0], firstUse);
        QCOMPARE(messages[1].icon, Icon::critical);
        QVERIFY(messages[1].text.contains(settingsPath()));
        // The chosen folder still serves this command.
        QCOMPARE(messages[2], written);
        QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
    }

    void aWriteThatFailsHalfwayKeepsTheOldFile_data()
    {
        QTest::addColumn<DirectoryOption>("directory");
        QTest::addColumn<NameOption>("name");
        QTest::newRow("straight into the folder")
            << DirectoryOption::defaultDirectory << NameOption::lyricName;
        QTest::newRow("through the save dialog")
            << DirectoryOption::newDirectory << NameOption::customName;
    }
    void aWriteThatFailsHalfwayKeepsTheOldFile()
    {
        QFETCH(DirectoryOption, directory);
        QFETCH(NameOption, name);
        const QString target = folder(QStringLiteral("halfway"));
        storeDefaultDir(target);
        const QString old = QDir(target).filePath(QStringLiteral("song.txt"));
        writeBytes(old, "old");
        // Names the same song.txt that the other row writes without a dialog, so both rows put the
        // same old file at risk.
        userInterface.saveAnswers = {test::filePath(old)};
        // A limit on the size of the files this process writes stops the write after its first
        // bytes, for the superuser too.
        rlimit limit {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit drops, to 16 bytes. The hard limit stays, because a process without
        // privileges could not raise it again afterwards.
        const rlimit small {16, limit.rlim_max};
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // the command can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // No check stands between setting the limit and lifting it, because one that returned
        // early would leave all later tests unable to write more than 16 bytes to a file.
        generator().generate(*document, directory, name);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);

        QCOMPARE(readBytes(old), QByteArray("old"));
        // Hidden files are counted as well, so a partly written temporary file beside the old one
        // would be noticed.
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 1);
        const auto messages = userInterface.messages();
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(messages.front().caption, QStringLiteral("写入失败"));
        QVERIFY(messages.front().text.contains(old));
        QVERIFY(messages.front().text.contains(QStringLiteral("文件太大")));
    }

    void aConfirmationWithoutAPathWritesNothing()
    {
        storeDefaultDir(folder(QStringLiteral("nopath")));
        // This is an answer that holds an empty path, unlike the nullopt of a cancelled dialog,
        // yet the command ends in the same way.
        userInterface.saveAnswers = {std::filesystem::path()};
        Generator command = generator();
        QCOMPARE(command.generate(*document, DirectoryOption::newDirectory, NameOption::lyricName),
                 Generated::savecancel);
        QCOMPARE(userInterface.messages(), (std::vector<Message> {abandoned}));
    }

    void theLabelShowsAndOpensTheStoredFolder()
    {
        Generator command = generator();
        QCOMPARE(command.label1Caption(), QStringLiteral("TXT文件将生成在（暂未指定！）"));
        // With no folder stored, a click gives only the error message and no request to open
        // anything.
        command.label1Click();
        QCOMPARE(userInterface.messages(),
                 (std::vector<Message> {{QStringLiteral("目录未指定！！！"), QStringLiteral("错误"),
                                         Icon::critical}}));
        QVERIFY(userInterface.requestsOf(Request::Kind::url).empty());

        const QString target = folder(QStringLiteral("打开"));
        storeDefaultDir(target);
        // The command was made before this folder was stored, so the caption must come from the
        // file as it is now.
        QCOMPARE(command.label1Caption(), QStringLiteral("TXT文件将生成在") + target);
        command.label1Click();
        const auto opened = userInterface.requestsOf(Request::Kind::url);
        QCOMPARE(opened.size(), 1u);
        QCOMPARE(opened.front().detail, QUrl::fromLocalFile(target).toString());

        // The folder is read afresh at every click.
        const QString other = folder(QStringLiteral("other"));
        storeDefaultDir(other);
        // Makes the scripted interface refuse to open the address. The request is still recorded,
        // so both the address and the message that follows can be checked.
        userInterface.urlsOpen = false;
        command.label1Click();
        QCOMPARE(userInterface.requestsOf(Request::Kind::url).back().detail,
                 QUrl::fromLocalFile(other).toString());
        QCOMPARE(userInterface.messages().back().icon, Icon::critical);
        QVERIFY(userInterface.messages().back().text.contains(other));
        QVERIFY(userInterface.messages().back().text.contains(QStringLiteral("没有找到")));

        // A stored folder that has gone is said so, and nothing is started for it.
        userInterface.urlsOpen = true;
        QVERIFY(QDir(other).removeRecursively());
        // The requests of the earlier clicks are still in the list, so the count before the click
        // is what shows that nothing was added.
        const std::size_t requested = userInterface.requestsOf(Request::Kind::url).size();
        command.label1Click();
        QCOMPARE(userInterface.requestsOf(Request::Kind::url).size(), requested);
        QCOMPARE(userInterface.messages().back().icon, Icon::critical);
        QVERIFY(userInterface.messages().back().text.contains(other));
        QVERIFY(userInterface.messages().back().text.contains(QStringLiteral("文件或目录不存在")));
    }
};

// Gives the tests a QCoreApplication but no graphical one, so they run without a display; the
// scripted interface stands in for the dialogs.
QTEST_GUILESS_MAIN(GeneratorTest)
#include "generator_test.moc"
