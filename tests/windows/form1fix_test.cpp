// The preview's check item "修正常见的时间标记错误": the time tags' plain mistakes repaired at the
// next conversion, so that their lines take their places in the result instead of being told as
// problems; remembered in the options file for the next start.

#include "tests/support/files.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>

using namespace quillamy;
using namespace quillamy::test;

namespace {

// The mistakes of downloaded files, each on a line of its own, and one that no repair can mean.
const QByteArray mistaken = QStringLiteral("[ti:歌]\r\n"
                                           "[00:03:00]三\r\n"
                                           "[00:01,00]一\r\n"
                                           "［00：02.00］二\r\n"
                                           "[0:04.00]四\r\n"
                                           "[ 00:05.00]五\r\n"
                                           "[aa:bb]坏\r\n")
                                .toUtf8();

} // namespace

class Form1FixTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }
    void loadAndConvert()
    {
        ui->openAnswers.push_back(answer(writeLyric(QStringLiteral("song.lrc"), mistaken)));
        click("Command1");
        click("Command2");
        if (QWidget *problems = shownProblemWindow())
            problems->close();
    }
    QStringList result() const { return lines(pane(form.get(), "Text2")->text()); }
    QAction *fixTags() const { return form->findChild<QAction *>(QStringLiteral("fixTags")); }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }

    void cleanup() { closeForm(); }

    void thePreviewAloneOffersTheRepairUncheckedAtFirst()
    {
        QVERIFY(
            contextMenuOf(form.get(), "Text1").contains(QStringLiteral("修正常见的时间标记错误")));
        QVERIFY(
            !contextMenuOf(form.get(), "Text2").contains(QStringLiteral("修正常见的时间标记错误")));
        QVERIFY(fixTags()->isCheckable());
        QVERIFY(!fixTags()->isChecked());
    }

    void theRepairAppliesAtTheNextConversionAndLeavesWhatItCannotMean()
    {
        loadAndConvert();
        const QStringList plain {QStringLiteral("     歌曲：歌")};
        QCOMPARE(result(), plain);
        const std::size_t unrepaired = form->workspace().problems().wrongcount();
        QVERIFY(unrepaired >= 5);

        fixTags()->trigger();
        QCOMPARE(result(), plain); // until the next conversion
        click("Command2");
        if (QWidget *problems = shownProblemWindow())
            problems->close();
        QCOMPARE(result(),
                 (QStringList {QStringLiteral("     歌曲：歌"), QStringLiteral("一"),
                               QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                               QStringLiteral("五")}));
        // "[aa:bb]" means no time: it stays the one problem.
        QCOMPARE(form->workspace().problems().wrongcount(), std::size_t(1));

        fixTags()->trigger();
        click("Command2");
        QCOMPARE(result(), plain);
        QCOMPARE(form->workspace().problems().wrongcount(), unrepaired);
    }

    void theChoiceIsRememberedForTheNextStart()
    {
        fixTags()->trigger();
        QVERIFY(reopenForm());
        QVERIFY(fixTags()->isChecked());
        loadAndConvert();
        QCOMPARE(result().size(), 6);
    }
};

QTEST_MAIN(Form1FixTest)
#include "form1fix_test.moc"
