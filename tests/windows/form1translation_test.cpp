// The shaping steps of the result pane in the main window: the submenu "译文" and the item
// "去掉作词作曲行", applied at the next conversion and to the written file, and remembered in the
// options file for the next start.

#include "output/resultfile.h"
#include "tests/support/files.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

using namespace quillamy;
using namespace quillamy::test;

namespace {

// A Japanese song with its Chinese translation under the same times, behind two credit lines.
const QByteArray bilingual = QStringLiteral("[ti:夜に駆ける]\r\n"
                                            "[00:00.00]作词 : Ayase\r\n"
                                            "[00:00.50]作曲 : Ayase\r\n"
                                            "[00:15.01]沈むように溶けてゆくように\r\n"
                                            "[00:15.01]像是沉没一般 像是融化一般\r\n"
                                            "[00:18.50]二人だけの空が広がる夜に\r\n"
                                            "[00:18.50]在只属于两人的夜空下\r\n")
                                 .toUtf8();

} // namespace

// The tests load the bilingual song through the window's buttons, trigger the menu actions and
// read the result pane line by line. A triggered action changes the choice and the options file at
// once, but the pane only at the next click on Command2, so each expected list is preceded by a
// conversion.
class Form1TranslationTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }
    // Checks nothing itself: a load or conversion that fails shows up in what the caller reads
    // from result().
    void loadAndConvert(const QString &path)
    {
        ui->openAnswers.push_back(answer(path));
        click("Command1");
        click("Command2");
    }
    QStringList result() const { return lines(pane(form.get(), "Text2")->text()); }
    QMenu *translationMenu() const { return control<QMenu>(form.get(), "translationMenu"); }
    // Finds the action by its visible caption. A missing caption ends the run through qFatal,
    // which does not return, so callers may use the pointer unchecked and no return is needed
    // after the loop.
    QAction *mode(const QString &caption) const
    {
        for (QAction *action : translationMenu()->actions()) {
            if (action->text() == caption)
                return action;
        }
        qFatal("no mode %s in the menu", qPrintable(caption));
    }
    // Looked up by object name, not caption. findChild gives null when there is no such action,
    // and the callers dereference the pointer directly.
    QAction *dropCredits() const
    {
        return form->findChild<QAction *>(QStringLiteral("dropCredits"));
    }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }

    void cleanup() { closeForm(); }

    void resultPaneAloneHasTheTranslationSubmenuAndTheCreditItem()
    {
        QStringList submenu;
        const QStringList shown =
            contextMenuOf(form.get(), "Text2", QStringLiteral("译文"), &submenu);
        // Just the last four entries are compared, so standard entries further up the menu do not
        // matter. The helper's ">" marks an entry that opens a submenu.
        QCOMPARE(shown.mid(shown.size() - 4),
                 (QStringList {QStringLiteral("-"), QStringLiteral("译文>"),
                               QStringLiteral("去掉作词作曲行"), QStringLiteral("简繁>")}));
        QCOMPARE(submenu,
                 (QStringList {QStringLiteral("保留原样"), QStringLiteral("只要原文"),
                               QStringLiteral("只要译文"), QStringLiteral("原文和译文")}));
        QVERIFY(mode(QStringLiteral("保留原样"))->isChecked());
        QVERIFY(!dropCredits()->isChecked());
        const QStringList preview = contextMenuOf(form.get(), "Text1");
        QVERIFY(!preview.contains(QStringLiteral("译文>")));
        QVERIFY(!preview.contains(QStringLiteral("去掉作词作曲行")));
    }

    void aChoiceAppliesAtTheNextConversionAndToTheWrittenFile()
    {
        const QString path = writeLyric(QStringLiteral("song.lrc"), bilingual);
        loadAndConvert(path);
        // The credit lines carry time tags like sung lines, so they are ordinary text here. One
        // heading, two credits and two pairs of lines make seven.
        const QStringList kept {QStringLiteral("     歌曲：夜に駆ける"),
                                QStringLiteral("作词 : Ayase"),
                                QStringLiteral("作曲 : Ayase"),
                                QStringLiteral("沈むように溶けてゆくように"),
                                QStringLiteral("像是沉没一般 像是融化一般"),
                                QStringLiteral("二人だけの空が広がる夜に"),
                                QStringLiteral("在只属于两人的夜空下")};
        QCOMPARE(result(), kept);

        mode(QStringLiteral("只要原文"))->trigger();
        // The action is checkable, so trigger() flips it: on here, and off again with the second
        // trigger near the end of the test.
        dropCredits()->trigger();
        QCOMPARE(result(), kept); // until the next conversion
        click("Command2");
        // Of two lines under one time, such as 00:15.01, the first is the original in this sample
        // and the second its translation. The heading from [ti:] stays in each mode.
        const QStringList originals {QStringLiteral("     歌曲：夜に駆ける"),
                                     QStringLiteral("沈むように溶けてゆくように"),
                                     QStringLiteral("二人だけの空が広がる夜に")};
        QCOMPARE(result(), originals);

        // The generate command writes what the result pane shows.
        const QString target = QDir(directory.path()).filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(target));
        // The folder has to exist and be stored before Command3 is clicked, or the button would
        // ask for one.
        QVERIFY(settings().writeDefaultDir(desktop::u16View(target)));
        click("Command3");
        const std::u16string shown = u"     歌曲：夜に駆ける\r\n沈むように溶けてゆくように\r\n"
                                     u"二人だけの空が広がる夜に\r\n";
        QCOMPARE(
            readBytes(QDir(target).filePath(QStringLiteral("song.txt"))),
            QByteArray::fromStdString(output::resultFileBytes(shown, files::Encoding::gb18030)));

        // The credit item is still on from before, so this list lacks the credits as well as the
        // originals.
        mode(QStringLiteral("只要译文"))->trigger();
        click("Command2");
        QCOMPARE(result(),
                 (QStringList {QStringLiteral("     歌曲：夜に駆ける"),
                               QStringLiteral("像是沉没一般 像是融化一般"),
                               QStringLiteral("在只属于两人的夜空下")}));
        // Getting all seven lines back shows that a conversion starts from the loaded lyrics and
        // not from the shortened text in the pane.
        mode(QStringLiteral("保留原样"))->trigger();
        dropCredits()->trigger();
        click("Command2");
        QCOMPARE(result(), kept);
    }

    void theChoicesAreRememberedForTheNextStart()
    {
        mode(QStringLiteral("原文和译文"))->trigger();
        dropCredits()->trigger();
        const QString optionsFile = QDir(settingsFolder()).filePath(QStringLiteral("options.json"));
        // The file is there as soon as the actions are triggered; the choice does not wait for a
        // conversion or for the window to close.
        QVERIFY(QFile::exists(optionsFile));
        // The settings file keeps its one line: the choice does not write it.
        QVERIFY(
            !QFile::exists(QDir(settingsFolder()).filePath(QStringLiteral("default path.dat"))));

        // A new window has to take the choices from the file, as nothing is triggered in it before
        // the checks.
        QVERIFY(reopenForm());
        QVERIFY(mode(QStringLiteral("原文和译文"))->isChecked());
        QVERIFY(!mode(QStringLiteral("保留原样"))->isChecked());
        QVERIFY(dropCredits()->isChecked());
        loadAndConvert(writeLyric(QStringLiteral("song.lrc"), bilingual));
        // Seven lines less the two credits leave five: the heading and both pairs. The first sung
        // line directly after the heading shows that it was the credits that went.
        QCOMPARE(result().size(), 5);
        QCOMPARE(result().at(1), QStringLiteral("沈むように溶けてゆくように"));
    }

    void aBrokenOptionsFileGivesTheDefaults()
    {
        // The folder may not exist yet, because no choice has been stored in this test.
        QVERIFY(QDir().mkpath(settingsFolder()));
        // The text ends after a comma inside the object, so it is not valid JSON. The member in
        // front of the cut must not be applied on its own; both choices fall back to their
        // defaults.
        writeBytes(QDir(settingsFolder()).filePath(QStringLiteral("options.json")),
                   QByteArray("{\"translation\": \"both\", "));
        // The options are read when the window is made, so the one opened by init() would not
        // notice the file.
        QVERIFY(reopenForm());
        QVERIFY(mode(QStringLiteral("保留原样"))->isChecked());
        QVERIFY(!dropCredits()->isChecked());
    }
};

QTEST_MAIN(Form1TranslationTest)
#include "form1translation_test.moc"
