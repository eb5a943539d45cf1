// The submenu "简繁" of the result pane in the main window: the result shown in the script chosen
// at once, the file written as shown, and the choice remembered for the next start.

#include "output/resultfile.h"
#include "platform/desktop/paths.h"
#include "tests/support/files.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QAction>
#include <QDir>
#include <QMenu>

using namespace quillamy;
using namespace quillamy::test;

class Form1ChineseTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }
    QStringList result() const { return lines(pane(form.get(), "Text2")->text()); }
    QMenu *chineseMenu() const { return control<QMenu>(form.get(), "chineseMenu"); }
    QAction *script(const QString &caption) const
    {
        for (QAction *action : chineseMenu()->actions()) {
            if (action->text() == caption)
                return action;
        }
        qFatal("no script %s in the menu", qPrintable(caption));
    }
    QString lyric() const
    {
        // Phrases that a character-by-character table gets wrong: 头发 is 頭髮, 干净 is 乾淨, and
        // 天后 stays 天后; the title is a header value, converted too, its label not.
        return writeLyric(
            QStringLiteral("song.lrc"),
            QStringLiteral("[ti:头发]\r\n[00:01.00]天后的头发很干净\r\n[aa:bb]坏\r\n").toUtf8());
    }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }

    void cleanup() { closeForm(); }

    void offersTheScriptsWithNoConversionFirst()
    {
        QStringList captions;
        for (const QAction *action : chineseMenu()->actions())
            captions << action->text();
        QCOMPARE(captions,
                 (QStringList {QStringLiteral("不转换"), QStringLiteral("简体→繁体"),
                               QStringLiteral("简体→台湾正体"), QStringLiteral("简体→香港繁体"),
                               QStringLiteral("繁体→简体")}));
        QVERIFY(script(QStringLiteral("不转换"))->isChecked());
    }

    void aChoiceChangesTheResultAtOnceAndTheWrittenFile()
    {
        ui->openAnswers.push_back(answer(lyric()));
        click("Command1");
        click("Command2");
        const QStringList plain {QStringLiteral("     歌曲：头发"),
                                 QStringLiteral("天后的头发很干净")};
        QCOMPARE(result(), plain);
        const std::size_t told = ui->messages().size();

        script(QStringLiteral("简体→繁体"))->trigger();
        const QStringList traditional {QStringLiteral("     歌曲：頭髮"),
                                       QStringLiteral("天后的頭髮很乾淨")};
        QCOMPARE(result(), traditional);
        // The problems, which the script does not change, are not told again.
        QCOMPARE(ui->messages().size(), told);

        // The generate command writes what the result pane shows.
        const QString target = QDir(directory.path()).filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(settings().writeDefaultDir(desktop::u16View(target)));
        click("Command3");
        QCOMPARE(readBytes(QDir(target).filePath(QStringLiteral("song.txt"))),
                 QByteArray::fromStdString(output::resultFileBytes(
                     u"     歌曲：頭髮\r\n天后的頭髮很乾淨\r\n", files::Encoding::gb18030)));

        script(QStringLiteral("不转换"))->trigger();
        QCOMPARE(result(), plain);
    }

    void theChoiceIsRememberedForTheNextStart()
    {
        script(QStringLiteral("简体→香港繁体"))->trigger();
        QVERIFY(reopenForm());
        QVERIFY(script(QStringLiteral("简体→香港繁体"))->isChecked());
        ui->openAnswers.push_back(answer(lyric()));
        click("Command1");
        click("Command2");
        QCOMPARE(result().at(1), QStringLiteral("天后的頭髮很乾淨"));
    }
};

QTEST_MAIN(Form1ChineseTest)
#include "form1chinese_test.moc"
