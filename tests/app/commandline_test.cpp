// The desktop program's command line: what readCommandLine makes of the arguments, and what the
// real program prints and returns for --help, --version and a mistaken line.

#include "app/commandline.h"
#include "platform/desktop/paths.h"
#include "version.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using quillamy::app::StartAction;
using quillamy::app::StartRequest;

// Checks the command line at two levels. In process, argument lists go to readCommandLine and the
// returned request is compared column by column. Out of process, runQuillamy starts the real
// binary with the display variables removed, and its exit status and both outputs are compared as
// bytes. The table tests come in pairs: Qt Test calls the slot ending in _data first, then the
// slot of the same name once per row. The metatype declaration lets StartAction travel through
// those tables, which hold their cells as QVariant.
Q_DECLARE_METATYPE(StartAction)

namespace {

// What one run of the program left behind. A default value already reads as a failed run, so
// runQuillamy can return it as it is when the program does not finish.
struct Finished
{
    // Stays -1 after a timeout, a failed start or a crash, so comparisons with 0 or 2 fail in
    // these cases.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real program with the arguments on the given platform plugin, without a display.
Finished runQuillamy(const QStringList &arguments, const QString &platform)
{
    // The child inherits the rest of the environment, such as library paths it may need to start.
    // Only the display settings are changed, on a copy, so the test process keeps its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Replaces a platform inherited from the shell, so the result depends on the row and not on
    // the desktop where the tests run.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLAMY), arguments);
    Finished finished;
    // False both when the minute runs out and when the program could not be started. The killed
    // process is waited for, so that the QProcess is not destroyed while its child still runs.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return finished;
    }
    // An exit code means something only after a normal exit. After a crash the status stays -1,
    // but the output is still collected for the failure message.
    if (process.exitStatus() == QProcess::NormalExit)
        finished.status = process.exitCode();
    finished.out = process.readAllStandardOutput();
    finished.err = process.readAllStandardError();
    return finished;
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatToDoFromTheArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<StartAction>("action");
        QTest::addColumn<QString>("lyricFile");
        QTest::addColumn<QString>("error");
        // Marks a request without a lyric file. It has to differ from the empty string, which is
        // what a file name given as "" yields.
        const QString nothing = QStringLiteral("(nothing)");
        // Relative names are expected to come back absolute, so the expected paths are built from
        // the folder in which the test runs.
        const QString here = QDir::currentPath();
        // Adds the program's name, which comes first in a real argument list, and fills the first
        // column. The returned row lets the caller stream the other three in column order: action,
        // lyric file, error.
        auto row = [](const char *name, QStringList arguments) -> QTestData & {
            arguments.prepend(QStringLiteral("quillamy"));
            return QTest::newRow(name) << arguments;
        };
        row("no arguments", {}) << StartAction::start << nothing << QString();
        row("a relative file", {"歌词/b.lrc"})
            << StartAction::start << here + QStringLiteral("/歌词/b.lrc") << QString();
        row("an absolute file", {"/歌词/a.lrc"})
            << StartAction::start << QStringLiteral("/歌词/a.lrc") << QString();
        // An empty name counts as given, and it is not resolved against the current folder as the
        // relative names are.
        row("an empty file name", {""}) << StartAction::start << QString() << QString();
        // After "--" a leading dash no longer makes an option, so "-a.lrc" is a relative file name
        // like any other.
        row("a file after --", {"--", "-a.lrc"})
            << StartAction::start << here + QStringLiteral("/-a.lrc") << QString();
        row("--help", {"--help"}) << StartAction::showHelp << nothing << QString();
        row("-h", {"-h"}) << StartAction::showHelp << nothing << QString();
        row("--version", {"--version"}) << StartAction::showVersion << nothing << QString();
        // Help wins over the version even when it comes second: the choice does not follow the
        // order of the arguments.
        row("--help after --version", {"--version", "--help"})
            << StartAction::showHelp << nothing << QString();
        // Help also outranks errors that stand before it, here an unknown option and a second
        // file. The next row shows the same for the version with two files.
        row("--help after a mistake", {"--nonsense", "a.lrc", "b.lrc", "--help"})
            << StartAction::showHelp << nothing << QString();
        row("--version with two files", {"a.lrc", "b.lrc", "--version"})
            << StartAction::showVersion << nothing << QString();
        row("--help after --", {"--", "--help"})
            << StartAction::start << here + QStringLiteral("/--help") << QString();
        row("an unknown long option", {"a.lrc", "--nonsense"})
            << StartAction::refuse << nothing << QStringLiteral("未知选项“--nonsense”");
        row("an unknown letter", {"-x"})
            << StartAction::refuse << nothing << QStringLiteral("未知选项“-x”");
        // The word is refused as a whole. Read letter by letter, the h inside it would ask for
        // help, so the expected error names the full "-stylesheet".
        row("a word after one dash holding an h", {"-stylesheet", "a.qss"})
            << StartAction::refuse << nothing << QStringLiteral("未知选项“-stylesheet”");
        // A known option with a value gets an error of its own, which names the option without the
        // "=2".
        row("a value given to --version", {"--version=2"})
            << StartAction::refuse << nothing << QStringLiteral("选项“--version”不接受值");
        row("a value given to --help", {"--help=all"})
            << StartAction::refuse << nothing << QStringLiteral("选项“--help”不接受值");
        row("two files", {"a.lrc", "b.lrc"})
            << StartAction::refuse << nothing << QStringLiteral("只能给出一个歌词文件");
    }
    void readsWhatToDoFromTheArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(StartAction, action);
        QFETCH(QString, lyricFile);
        QFETCH(QString, error);
        const StartRequest request = quillamy::app::readCommandLine(arguments);
        QCOMPARE(request.action, action);
        // Turns the optional path into the text used by the table, so that a missing path and an
        // empty one give different failures.
        QCOMPARE(request.lyricFile ? quillamy::desktop::qtPath(*request.lyricFile)
                                   : QStringLiteral("(nothing)"),
                 lyricFile);
        QCOMPARE(request.error, error);
    }

    void theHelpTellsEveryOptionThatIsRead()
    {
        const QString help = quillamy::app::helpText();
        QVERIFY(help.startsWith(QStringLiteral("用法：quillamy [选项] [歌词文件]\n")));
        // The two leading spaces and the trailing one match an entry of the option list, so a
        // mention of the option inside a sentence would not satisfy the check.
        for (const char *option : {"  -h, --help ", "  --version "}) {
            QVERIFY2(help.contains(QLatin1String(option)), option);
        }
        QCOMPARE(quillamy::app::versionText(),
                 QStringLiteral("quillamy %1\n").arg(QLatin1String(quillamy::version)));
    }

    // Under the xcb platform with no display, the program would stop with an error as soon as it
    // made its application object: printing and exiting 0 shows that it never did.
    void printsHelpWithoutOpeningAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("printed");
        // The expected text comes from the same functions that the in-process test checks, so this
        // comparison shows that the binary prints exactly that text.
        QTest::newRow("--help") << QStringList {"--help"} << quillamy::app::helpText();
        QTest::newRow("-h with a file") << QStringList {"a.lrc", "-h"} << quillamy::app::helpText();
        QTest::newRow("--version") << QStringList {"--version"} << quillamy::app::versionText();
    }
    void printsHelpWithoutOpeningAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, printed);
        const Finished finished = runQuillamy(arguments, QStringLiteral("xcb"));
        // Standard error is compared first: if the program did try to open a display, the failure
        // then shows its message and not just a wrong status.
        QCOMPARE(finished.err, QByteArray());
        QCOMPARE(finished.status, 0);
        QCOMPARE(finished.out, printed.toUtf8());
    }
    void withoutADisplayTheWindowCannotOpen()
    {
        // The counterpart of the test above: the same set-up does stop a program that starts.
        const Finished finished = runQuillamy({}, QStringLiteral("xcb"));
        // Any status but 0 will do, including the -1 that runQuillamy reports when the program is
        // aborted instead of exiting.
        QVERIFY(finished.status != 0);
        QCOMPARE(finished.out, QByteArray());
    }

    void withoutADisplayAMistakenLineIsRefusedAsWithOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option")
            << QStringList {"--bogus"} << "xcb" << QStringLiteral("未知选项“--bogus”");
        QTest::newRow("two files")
            << QStringList {"a", "b"} << "xcb" << QStringLiteral("只能给出一个歌词文件");
        QTest::newRow("a value to --version")
            << QStringList {"--version=2"} << "" << QStringLiteral("选项“--version”不接受值");
        // The platform option and its value are taken out before the program judges the line.
        // "xcb" therefore counts neither as a lyric file nor as a mistake, and the error names
        // just "-x".
        QTest::newRow("Qt's platform option")
            << QStringList {"-platform", "xcb", "-x"} << "" << QStringLiteral("未知选项“-x”");
    }
    void withoutADisplayAMistakenLineIsRefusedAsWithOne()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(QString, error);
        const Finished finished = runQuillamy(arguments, platform);
        QCOMPARE(finished.status, 2);
        QCOMPARE(finished.out, QByteArray());
        // An exact comparison: a single warning from Qt ahead of the refusal would fail it, unlike
        // the offscreen test further down, which accepts earlier lines.
        QCOMPARE(finished.err, quillamy::app::refusalText(error).toUtf8());
    }

    void withoutADisplayTheProgramSaysWhatIsMissing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::newRow("a lyric file, X11") << QStringList {"x.lrc"} << "xcb";
        QTest::newRow("no argument, the default platform") << QStringList {} << "";
        QTest::newRow("Wayland") << QStringList {"x.lrc"} << "wayland";
    }
    void withoutADisplayTheProgramSaysWhatIsMissing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        const Finished finished = runQuillamy(arguments, platform);
        // Status and message come from the program's own constants, so this test checks which
        // outcome is chosen and not the wording.
        QCOMPARE(finished.status, quillamy::app::noDisplayStatus);
        QCOMPARE(finished.out, QByteArray());
        QCOMPARE(finished.err, quillamy::app::noDisplayText().toUtf8());
    }

    void refusesAMistakenCommandLineWithStatusTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option")
            << QStringList {"--nonsense"} << QStringLiteral("未知选项“--nonsense”");
        QTest::newRow("Qt's own option taken first")
            << QStringList {"-platform", "offscreen", "-x"} << QStringLiteral("未知选项“-x”");
        QTest::newRow("two files")
            << QStringList {"a.lrc", "b.lrc"} << QStringLiteral("只能给出一个歌词文件");
    }
    void refusesAMistakenCommandLineWithStatusTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // The offscreen platform needs no display, so here the refusal cannot be a side effect of
        // a missing one.
        const Finished finished = runQuillamy(arguments, QStringLiteral("offscreen"));
        QCOMPARE(finished.status, 2);
        QCOMPARE(finished.out, QByteArray());
        // Qt may warn first, about its runtime folder for instance.
        const QByteArray refusal = (QStringLiteral("quillamy: ") + error +
                                    QStringLiteral("\n请用“quillamy --help”查看用法。\n"))
                                       .toUtf8();
        QVERIFY2(finished.err.endsWith(refusal), finished.err.constData());
    }
};

// The guiless main creates just a QCoreApplication, so the test itself runs on a machine without a
// display. The moc include below is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
