// The generate command, the default output directory and its settings file, through a scripted
// user interface and real files in a temporary directory.

#include "conversion/workspace.h"
#include "output/generator.h"
#include "platform/files/textcodec.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace quillamy;
using desktop::Icon;
using desktop::Message;
using output::Directoryoption;
using output::Generator;
using output::Nameoption;
using output::Settingsfile;
using testing::readbytes;
using testing::Request;
using testing::Scripteduserinterface;
using testing::writebytes;

// Runs the generate command against real folders and files and checks what the user is told, what
// lands on the disk and what the command remembers. A test puts a folder into the settings file or
// answers into the scripted user interface, builds a generator on both, calls generate with the
// lyric path, the converted workspace and a pair of options, and then compares the recorded
// messages and the bytes. The converted lyric and the temporary root are made once and shared,
// while init gives a new settings folder and a new scripted interface before a test or data row.
// Files made under the root stay until the end, so tests use folder names of their own or clear
// what an earlier row left.
Q_DECLARE_METATYPE(Directoryoption)
Q_DECLARE_METATYPE(Nameoption)

namespace {

// Encodes through the project's own codec, so a stored folder name has the bytes that the settings
// file is expected to hold. The QStringView step is there because its utf16() gives char16_t,
// which the codec takes, and QString's own does not.
QByteArray gb18030(const QString &text)
{
    const QStringView view(text);
    return QByteArray::fromStdString(
        files::encodetext(std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())),
                          files::Encoding::gb18030));
}

// These texts are compared as whole lists of messages, so a test fails on a changed wording, a
// missing message, an extra one or another order.
const Message firstuse {QStringLiteral("您还未设置默认保存目录，请设置"),
                        QStringLiteral("设置默认目录"), Icon::none};
const Message declined {QStringLiteral("用户放弃定义默认路径！"), QStringLiteral("空值"),
                        Icon::critical};
const Message again {QStringLiteral("重新录入！"), QStringLiteral("错误"), Icon::exclamation};
const Message written {QStringLiteral("恭喜，成功写入TXT！"), QStringLiteral("成功提示"),
                       Icon::none};
const Message abandoned {QStringLiteral("用户放弃写入"), QStringLiteral("放弃提示"), Icon::none};

} // namespace

// Qt Test runs the private slots in the order of their declaration and takes a slot ending in
// _data as the table for the slot of that name. The helpers stand outside the slots section so
// that they are not run as tests.
class Generatortest : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir root;
    // Only a name until something creates the folder. init sets it, and a test may point it
    // elsewhere before it calls generator().
    QString settingsfolder;
    QString lyricpath; // a converted lyric file named song.lrc
    // Filled once in initTestCase. Tests hand it to generate and do not convert into it again,
    // since expected holds only for this lyric.
    conversion::Workspace workspace;
    QByteArray expected; // the result file's bytes for it
    // Holds the answers a test prepares and the requests the command made. An answer list left
    // empty stands for a user who declines.
    Scripteduserinterface userinterface;

    // mkpath also succeeds for a folder that exists, so a second call with the same name, as from
    // the next data row, returns the same folder with its old files in it.
    QString folder(const QString &name)
    {
        const QString path = QDir(root.path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // The settings folder is taken at this moment: a test that changes settingsfolder must do so
    // before this call. Calling it again gives a command with no memory of the last one.
    Generator generator()
    {
        return Generator(userinterface, nullptr, Settingsfile(settingsfolder));
    }
    // Writes the bytes directly and not through Settingsfile, so tests of reading do not lean on
    // the code that writes. It replaces any folder stored before.
    void storedefaultdir(const QString &directory)
    {
        // init only names the folder, and writing a file does not create the folders above it.
        QDir().mkpath(settingsfolder);
        writebytes(Settingsfile(settingsfolder).path(),
                   gb18030(directory + QStringLiteral("\r\n")));
    }

private slots:
    // Runs once before the other slots. If a check fails here, Qt Test skips the tests, which
    // could not work without the root folder.
    void initTestCase()
    {
        QVERIFY(root.isValid());
        const QString data = QStringLiteral(QUILLAMY_TEST_DATA);
        const QByteArray lyric = readbytes(data + QStringLiteral("/sample-gb18030.lrc"));
        expected = readbytes(data + QStringLiteral("/sample.txt"));
        lyricpath = QDir(folder(QStringLiteral("in.d"))).filePath(QStringLiteral("song.lrc"));
        writebytes(lyricpath, lyric);
        // The workspace gets the same bytes that song.lrc holds, decoded first, so the result must
        // equal sample.txt.
        workspace.convert(files::decodetext(lyric.toStdString()).text);
    }

    void init()
    {
        // A new settings folder for every test: each starts as a first use.
        static int count = 0;
        // The static counter goes on from test to test and from row to row: config1/Quillamy, then
        // config2/Quillamy. Nothing is created here, so the settings file is missing until a test
        // or the command writes it.
        settingsfolder =
            QDir(root.path()).filePath(QStringLiteral("config%1/Quillamy").arg(++count));
        // Drops answers that were not used and requests recorded by the test before, which would
        // otherwise show up in the next list of messages.
        userinterface = Scripteduserinterface();
    }

    void settingsfolderisTheUsersConfigurationFolder()
    {
        // The environment belongs to the whole process, so the former value is kept and put back
        // at the end.
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", root.path().toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("Quillamy"));
        QCOMPARE(output::settingsdirectory(),
                 QDir(root.path()).filePath(QStringLiteral("Quillamy")));
        // The default constructor must arrive at the same folder as settingsdirectory(), here
        // Quillamy below the root.
        QCOMPARE(Settingsfile().path(),
                 QDir(root.path()).filePath(QStringLiteral("Quillamy/default path.dat")));
        qputenv("XDG_CONFIG_HOME", old);
    }

    void firstUseStoresTheChosenFolderAndWrites()
    {
        const QString target = folder(QStringLiteral("歌词"));
        // One answer for one question: a second request for a folder would find the list used up.
        userinterface.directoryanswers = {target};
        QStringList captions;
        Generator command = generator();
        // Collects the captions that the command pushes out, which shows how often the label
        // changed as well as its last text.
        command.onlabel1caption = [&](const QString &caption) { captions << caption; };

        command.generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                         Nameoption::lyricname);

        QCOMPARE(userinterface.messages(), (std::vector<Message> {firstuse, written}));
        const auto asked = userinterface.requestsof(Request::Kind::directory);
        QCOMPARE(asked.size(), 1u);
        // With nothing stored yet, the folder dialog starts in the home directory.
        QCOMPARE(asked.front().detail, QDir::homePath());
        // The settings file holds the folder in GB18030 and one CR LF; "歌词" is B8 E8 B4 CA.
        QCOMPARE(readbytes(Settingsfile(settingsfolder).path()),
                 root.path().toUtf8() + "/\xB8\xE8\xB4\xCA\r\n");
        QCOMPARE(readbytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
        // Exactly one caption: the label changes once, when the chosen folder is stored.
        QCOMPARE(captions, QStringList {QStringLiteral("TXT文件将生成在") + target});
        QCOMPARE(command.defaultdir(), target);
        QCOMPARE(command.basename(), QStringLiteral("song"));
    }

    // No folder answer is scripted, so the dialog ends without a choice. The command must then
    // stop before it stores a folder, changes the label or reports a written file.
    void firstUseDeclinedWritesNothing()
    {
        QStringList captions;
        Generator command = generator();
        command.onlabel1caption = [&](const QString &caption) { captions << caption; };
        command.generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                         Nameoption::lyricname);

        QCOMPARE(userinterface.messages(), (std::vector<Message> {firstuse, declined}));
        QVERIFY(command.dircancel());
        QVERIFY(!QFile::exists(Settingsfile(settingsfolder).path()));
        QVERIFY(captions.isEmpty());
        // The next generate command starts the first use again.
        userinterface.requests.clear();
        // The same command object is used with the other two options. Even a new folder and an own
        // name need the default folder first, so a second refusal gives the same two messages and
        // no save dialog is reached.
        command.generate(lyricpath, workspace, Directoryoption::newdirectory,
                         Nameoption::customname);
        QCOMPARE(userinterface.messages(), (std::vector<Message> {firstuse, declined}));
    }

    // The folder named gone is never created. Choosing it twice gives the retry message twice, and
    // the third answer exists and ends the loop.
    void aVanishedFolderIsAskedForAgain()
    {
        const QString gone = QDir(root.path()).filePath(QStringLiteral("gone"));
        const QString target = folder(QStringLiteral("again"));
        userinterface.directoryanswers = {gone, gone, target};
        generator().generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                             Nameoption::lyricname);

        QCOMPARE(userinterface.messages(),
                 (std::vector<Message> {firstuse, again, again, written}));
        // Read back through a new Settingsfile, so this checks what is on the disk: the folder
        // accepted last and not one of the refused ones.
        QCOMPARE(Settingsfile(settingsfolder).readdefaultdir(), target);
        QVERIFY(QFile::exists(QDir(target).filePath(QStringLiteral("song.txt"))));
    }

    void aStoredFolderAsksNothing()
    {
        const QString target = folder(QStringLiteral("stored"));
        storedefaultdir(target);
        // An existing result is replaced without a question. The comparison of the whole file
        // below shows that nothing of the old text is left behind.
        writebytes(QDir(target).filePath(QStringLiteral("song.txt")), "an older, longer file");
        generator().generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                             Nameoption::lyricname);

        QCOMPARE(userinterface.messages(), (std::vector<Message> {written}));
        QVERIFY(userinterface.requestsof(Request::Kind::directory).empty());
        QCOMPARE(readbytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
    }

    void anUnusableSettingsFileCountsAsNone_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty file") << QByteArray();
        // Only the first line counts. It is empty here, so the path on the second line must not be
        // taken in its place.
        QTest::newRow("empty first line") << QByteArray("\r\n/somewhere\r\n");
        // A marker for the test and not the contents of a file: the test sees how it begins and
        // makes a folder at the settings file's path, which cannot be read as a file.
        QTest::newRow("unreadable") << QByteArray("(a folder in its place)");
    }
    void anUnusableSettingsFileCountsAsNone()
    {
        QFETCH(QByteArray, contents);
        QDir().mkpath(settingsfolder);
        const QString path = Settingsfile(settingsfolder).path();
        if (contents.startsWith("(a folder"))
            QDir().mkpath(path);
        else
            writebytes(path, contents);
        // Checks the reader alone first, then the command, which must treat the same state as a
        // first use. With no answer scripted, that ends in the refusal.
        QCOMPARE(Settingsfile(settingsfolder).readdefaultdir(), std::nullopt);
        generator().generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                             Nameoption::lyricname);
        QCOMPARE(userinterface.messages(), (std::vector<Message> {firstuse, declined}));
    }

    // The line is taken as it stands, with comma, leading blanks and quotes kept. A carriage
    // return alone ends it too, so "/a\r/b\r" gives "/a", and a last line without an end still
    // counts.
    void theWholeFirstLineIsTheFolder_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("folder");
        QTest::newRow("comma") << QByteArray("/home/a,b\r\n") << QStringLiteral("/home/a,b");
        QTest::newRow("blanks and quotes")
            << QByteArray("  \"/x y\"\r\n") << QStringLiteral("  \"/x y\"");
        QTest::newRow("carriage return alone") << QByteArray("/a\r/b\r") << QStringLiteral("/a");
        QTest::newRow("no line end") << QByteArray("/a") << QStringLiteral("/a");
        QTest::newRow("gb18030") << QByteArray("D:\\\xB8\xE8\xB4\xCA\r\n")
                                 << QStringLiteral("D:\\歌词");
    }
    void theWholeFirstLineIsTheFolder()
    {
        QFETCH(QByteArray, contents);
        // This local variable hides the member function folder, which therefore cannot be called
        // by its plain name in this test.
        QFETCH(QString, folder);
        QDir().mkpath(settingsfolder);
        writebytes(Settingsfile(settingsfolder).path(), contents);
        QCOMPARE(Settingsfile(settingsfolder).readdefaultdir(), folder);
    }

    // Only the default folder together with the lyric's name needs no dialog. As soon as one of
    // the two is left to the user, the save dialog appears.
    void everyOptionPair_data()
    {
        // Qt Test can carry the enums in table columns because they are declared as meta types at
        // the top.
        QTest::addColumn<Directoryoption>("directory");
        QTest::addColumn<Nameoption>("name");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("default folder, lyric name")
            << Directoryoption::defaultdirectory << Nameoption::lyricname << false;
        QTest::newRow("default folder, own name")
            << Directoryoption::defaultdirectory << Nameoption::customname << true;
        QTest::newRow("new folder, lyric name")
            << Directoryoption::newdirectory << Nameoption::lyricname << true;
        QTest::newRow("new folder, own name")
            << Directoryoption::newdirectory << Nameoption::customname << true;
    }
    void everyOptionPair()
    {
        QFETCH(Directoryoption, directory);
        QFETCH(Nameoption, name);
        QFETCH(bool, dialog);
        const QString target = folder(QStringLiteral("pairs"));
        storedefaultdir(target);
        // A confirmed name without an extension gives a file without one.
        const QString chosen =
            QDir(folder(QStringLiteral("elsewhere"))).filePath(QStringLiteral("mine"));
        // The rows share both folders. Without the removal, the song.txt from the first row would
        // break the check in the second that no such file exists.
        QFile::remove(chosen);
        QFile::remove(QDir(target).filePath(QStringLiteral("song.txt")));
        // Scripted for the first row as well, where it must stay unused: the check that the chosen
        // file does not exist would reveal a dialog.
        userinterface.saveanswers = {chosen};

        Generator command = generator();
        command.generate(lyricpath, workspace, directory, name);

        QCOMPARE(userinterface.messages(), (std::vector<Message> {written}));
        const auto asked = userinterface.requestsof(Request::Kind::savefile);
        QCOMPARE(asked.size(), dialog ? 1u : 0u);
        if (dialog) {
            // The dialog proposes the default folder and the lyric's name for each pair that opens
            // it, even when a new folder was asked for.
            QCOMPARE(asked.front().detail, QDir(target).filePath(QStringLiteral("song.txt")));
            QCOMPARE(readbytes(chosen), expected);
            QVERIFY(!QFile::exists(QDir(target).filePath(QStringLiteral("song.txt"))));
            // The confirmed path is used unchanged. No .txt is added to "mine".
            QCOMPARE(command.savepath(), chosen);
        } else {
            QCOMPARE(readbytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
            QVERIFY(!QFile::exists(chosen));
        }
    }

    void aCancelledSaveDialogWritesNothing()
    {
        const QString target = folder(QStringLiteral("cancel"));
        storedefaultdir(target);
        const QString chosen = QDir(target).filePath(QStringLiteral("first.txt"));
        // The first command takes the path and the second the cancel, in this order.
        userinterface.saveanswers = {chosen, std::nullopt};
        Generator command = generator();
        command.generate(lyricpath, workspace, Directoryoption::newdirectory,
                         Nameoption::customname);
        // The removal does two jobs: it proves that the first command wrote the file, and it
        // clears the path so that a write by the second would be seen.
        QVERIFY(QFile::remove(chosen));

        command.generate(lyricpath, workspace, Directoryoption::newdirectory,
                         Nameoption::customname);
        QCOMPARE(userinterface.messages(), (std::vector<Message> {written, abandoned}));
        QVERIFY(!QFile::exists(chosen));
        QVERIFY(command.savecancel());

        // A write without a dialog afterwards succeeds and says so.
        command.generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                         Nameoption::lyricname);
        QCOMPARE(userinterface.messages().back(), written);
        // The cancel mark describes the latest command only, so one that needs no dialog must
        // clear it.
        QVERIFY(!command.savecancel());
    }

    void anEmptyResultIsOneLineEnd()
    {
        const QString target = folder(QStringLiteral("empty"));
        storedefaultdir(target);
        conversion::Workspace nothing;
        // The tag has letters where its seconds belong, so no lyric line comes out of it and the
        // result is a single CR LF.
        nothing.convert(u"[00:xx]no valid tag\r\n");
        // The name has nothing before its dot, so the base name is empty and the result file is
        // called .txt.
        generator().generate(QStringLiteral("/x/.lrc"), nothing, Directoryoption::defaultdirectory,
                             Nameoption::lyricname);
        QCOMPARE(readbytes(QDir(target).filePath(QStringLiteral(".txt"))), QByteArray("\r\n"));
    }

    // The name is cut at its first dot, not its last: a.b.lrc gives a. Dots in the folder part do
    // not count, as /x.y/song.lrc shows, and a name without a dot is kept whole.
    void baseNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("basename");
        QTest::newRow("plain") << QStringLiteral("/歌词/song.lrc") << QStringLiteral("song");
        QTest::newRow("two dots") << QStringLiteral("/歌词/a.b.lrc") << QStringLiteral("a");
        QTest::newRow("dotted folder") << QStringLiteral("/x.y/song.lrc") << QStringLiteral("song");
        QTest::newRow("no folder") << QStringLiteral("song.lrc") << QStringLiteral("song");
        QTest::newRow("dot first") << QStringLiteral("/歌词/.lrc") << QString();
        QTest::newRow("no dot") << QStringLiteral("/歌词/歌") << QStringLiteral("歌");
    }
    void baseNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, basename);
        Generator command = generator();
        // getbasename gives its result through the object, where basename() reads it.
        command.getbasename(path);
        QCOMPARE(command.basename(), basename);
    }

    void aFailedWriteIsReportedNotCelebrated()
    {
        // A default folder that has become a file: nobody, not even the superuser, can write
        // into it.
        const QString blocked = QDir(root.path()).filePath(QStringLiteral("blocked"));
        writebytes(blocked, "a file now");
        storedefaultdir(blocked);
        generator().generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                             Nameoption::lyricname);
        const auto messages = userinterface.messages();
        // One message only: the command neither asks for another folder nor reports success after
        // the failure.
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(messages.front().caption, QStringLiteral("写入失败"));
        QCOMPARE(messages.front().icon, Icon::critical);
        QVERIFY(messages.front().text.contains(blocked + QStringLiteral("/song.txt")));
        // The message must name both the full path and the system's reason, here that a part of
        // the path is not a directory.
        QVERIFY(messages.front().text.contains(QStringLiteral("路径中有一段不是目录")));
        QCOMPARE(readbytes(blocked), QByteArray("a file now"));
    }

    void aWriteIntoAFolderWithoutPermissionKeepsTheOldFile()
    {
        // Permission bits do not stop the superuser, so the write would succeed and the test would
        // prove nothing.
        if (::geteuid() == 0)
            QSKIP("the superuser may write anywhere");
        const QString target = folder(QStringLiteral("readonly"));
        storedefaultdir(target);
        const QString old = QDir(target).filePath(QStringLiteral("song.txt"));
        writebytes(old, "old");
        // Read and execute without write lets files be found but none be created or replaced in
        // the folder. song.txt itself stays writable, so a write over it in place would succeed.
        // The expected failure thus shows that the command needs to create a file beside it.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
        generator().generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                             Nameoption::lyricname);
        // Put back before the checks, because a failed check leaves the function at once and the
        // temporary folder could then not be cleared.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(userinterface.messages().size(), 1u);
        QCOMPARE(userinterface.messages().front().caption, QStringLiteral("写入失败"));
        QCOMPARE(readbytes(old), QByteArray("old"));
    }

    void aSettingsFileThatCannotBeWrittenIsReported()
    {
        // The settings folder's parent is a file, so the folder cannot be made.
        const QString parent = QDir(root.path()).filePath(QStringLiteral("notafolder"));
        writebytes(parent, "x");
        // Replaces the folder that init chose, and must come before generator() takes it.
        settingsfolder = parent + QStringLiteral("/Quillamy");
        const QString target = folder(QStringLiteral("unsaved"));
        userinterface.directoryanswers = {target};
        QStringList captions;
        Generator command = generator();
        command.onlabel1caption = [&](const QString &caption) { captions << caption; };
        command.generate(lyricpath, workspace, Directoryoption::defaultdirectory,
                         Nameoption::lyricname);
        // The label shows only what is stored.
        QVERIFY(captions.isEmpty());
        const auto messages = userinterface.messages();
        // In order: the first use notice, the failed save of the settings with its path, and the
        // success of the result file. Failing to store the folder does not end the command.
        QCOMPARE(messages.size(), 3u);
        QCOMPARE(messages[0], firstuse);
        QCOMPARE(messages[1].icon, Icon::critical);
        QVERIFY(messages[1].text.contains(Settingsfile(settingsfolder).path()));
        // The chosen folder still serves this command.
        QCOMPARE(messages[2], written);
        QCOMPARE(readbytes(QDir(target).filePath(QStringLiteral("song.txt"))), expected);
    }

    // Both ways to a target path are tried, since each must leave the old file whole.
    void aWriteThatFailsHalfwayKeepsTheOldFile_data()
    {
        QTest::addColumn<Directoryoption>("directory");
        QTest::addColumn<Nameoption>("name");
        QTest::newRow("straight into the folder")
            << Directoryoption::defaultdirectory << Nameoption::lyricname;
        QTest::newRow("through the save dialog")
            << Directoryoption::newdirectory << Nameoption::customname;
    }
    void aWriteThatFailsHalfwayKeepsTheOldFile()
    {
        QFETCH(Directoryoption, directory);
        QFETCH(Nameoption, name);
        const QString target = folder(QStringLiteral("halfway"));
        storedefaultdir(target);
        const QString old = QDir(target).filePath(QStringLiteral("song.txt"));
        writebytes(old, "old");
        // The dialog answer is the old file itself, so both rows write to the same path. The first
        // row never asks for it.
        userinterface.saveanswers = {old};
        // A limit on the size of the files this process writes stops the write after its first
        // bytes, for the superuser too.
        rlimit limit {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit drops to 16 bytes. The hard limit stays, because a process without
        // privileges could not raise it again afterwards.
        const rlimit small {16, limit.rlim_max};
        // By default this signal ends the process when a write passes the limit. When it is
        // ignored, the write returns an error that the command can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        generator().generate(lyricpath, workspace, directory, name);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Limit and signal are back before the first comparison, since a failed one would leave
        // the function with the limit still set for the tests after it.
        std::signal(SIGXFSZ, previous);

        QCOMPARE(readbytes(old), QByteArray("old"));
        // Only the old file may remain. Hidden files are listed as well, so that a partly written
        // file with a leading dot would be noticed.
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 1);
        const auto messages = userinterface.messages();
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(messages.front().caption, QStringLiteral("写入失败"));
        QVERIFY(messages.front().text.contains(old));
        QVERIFY(messages.front().text.contains(QStringLiteral("文件太大")));
    }

    void aConfirmationWithoutAPathWritesNothing()
    {
        storedefaultdir(folder(QStringLiteral("nopath")));
        // A confirmed dialog with an empty path, unlike the cancel that std::nullopt stands for.
        // The command must treat both alike.
        userinterface.saveanswers = {QString()};
        Generator command = generator();
        command.generate(lyricpath, workspace, Directoryoption::newdirectory,
                         Nameoption::lyricname);
        QCOMPARE(userinterface.messages(), (std::vector<Message> {abandoned}));
        QVERIFY(command.savecancel());
    }

    void theLabelShowsAndOpensTheStoredFolder()
    {
        Generator command = generator();
        // Nothing is stored yet, so the caption says that no folder is set, and a click gives an
        // error without asking for a folder or opening anything.
        QCOMPARE(command.label1caption(), QStringLiteral("TXT文件将生成在（暂未指定！）"));
        command.label1click();
        QCOMPARE(userinterface.messages(),
                 (std::vector<Message> {{QStringLiteral("目录未指定！！！"), QStringLiteral("错误"),
                                         Icon::critical}}));
        QVERIFY(userinterface.requestsof(Request::Kind::url).empty());

        const QString target = folder(QStringLiteral("打开"));
        storedefaultdir(target);
        // The same command object sees the folder stored a moment ago, so the caption is worked
        // out at the call and not kept from the first one.
        QCOMPARE(command.label1caption(), QStringLiteral("TXT文件将生成在") + target);
        command.label1click();
        const auto opened = userinterface.requestsof(Request::Kind::url);
        QCOMPARE(opened.size(), 1u);
        QCOMPARE(opened.front().detail, QUrl::fromLocalFile(target).toString());

        // The folder is read afresh at every click.
        const QString other = folder(QStringLiteral("other"));
        storedefaultdir(other);
        // Opening now fails. The request is still recorded, and the command must add an error that
        // names the folder.
        userinterface.urlsopen = false;
        command.label1click();
        QCOMPARE(userinterface.requestsof(Request::Kind::url).back().detail,
                 QUrl::fromLocalFile(other).toString());
        QCOMPARE(userinterface.messages().back().icon, Icon::critical);
        QVERIFY(userinterface.messages().back().text.contains(other));
        QVERIFY(userinterface.messages().back().text.contains(QStringLiteral("没有找到")));

        // A stored folder that has gone is said so, and nothing is started for it.
        userinterface.urlsopen = true;
        QVERIFY(QDir(other).removeRecursively());
        // Two requests so far, one for each stored folder. The number must still be two after the
        // click, because a missing folder is noticed before anything is opened.
        const std::size_t requested = userinterface.requestsof(Request::Kind::url).size();
        command.label1click();
        QCOMPARE(userinterface.requestsof(Request::Kind::url).size(), requested);
        QCOMPARE(userinterface.messages().back().icon, Icon::critical);
        QVERIFY(userinterface.messages().back().text.contains(other));
        QVERIFY(userinterface.messages().back().text.contains(QStringLiteral("文件或目录不存在")));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code, which a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(Generatortest)
#include "generator_test.moc"
