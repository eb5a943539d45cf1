// What a user meets in the main window beside its everyday path: a code page changed after a
// conversion, a load broken off, a long default folder, the keyboard on the generate button,
// a path that is no file, a file that is no lyric file, and the problem window's count.

#include "conversion/workspace.h"
#include "tests/support/codepages.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"
#include "windows/wrongfrm.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillamy::test;
using quillamy::desktop::Icon;
using quillamy::desktop::Message;

// Each test brings the form into one unusual state and then checks what the user is left with:
// which buttons are enabled, what the panes and Label1 show, and which messages were told. The
// state kept behind the form, its workspace and the stored default folder, is checked too where a
// pane alone could mislead.
class Form1FaultsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    void load(const QString &path)
    {
        ui->openAnswers.push_back(answer(path));
        QTest::mouseClick(control(form.get(), "Command1"), Qt::LeftButton);
    }
    void click(const char *name) { QTest::mouseClick(control(form.get(), name), Qt::LeftButton); }
    bool enabled(const char *name) const { return control(form.get(), name)->isEnabled(); }
    QString text(const char *name) const { return pane(form.get(), name)->text(); }
    QLabel *label1() const { return control<QLabel>(form.get(), "Label1"); }
    void chooseCodePage(const QString &caption)
    {
        for (QAction *action : control<QMenu>(form.get(), "encodingMenu")->actions()) {
            if (action->text() == caption) {
                // The return after the trigger is needed: without it a found entry would run on to
                // the QFAIL below.
                action->trigger();
                return;
            }
        }
        QFAIL("no such code page in the menu");
    }
    // Whether `label` shows its whole text in its width.
    static bool fits(const QLabel *label)
    {
        // contentsRect() leaves out the label's frame and margins, so the text is measured against
        // the room it can really be drawn in.
        return label->fontMetrics().horizontalAdvance(label->text()) <=
            label->contentsRect().width();
    }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }
    void cleanup() { closeForm(); }

    void anotherCodePageAfterAConversionLeavesNothingToGenerate()
    {
        load(writeLyric(QStringLiteral("big5.lrc"),
                        QByteArray::fromStdString(encodeIn("Big5", traditionalLyric))));
        // Forces a wrong reading on purpose, so that the first conversion leaves a result that
        // must not survive the change of code page.
        chooseCodePage(QStringLiteral("简体 GB18030"));
        click("Command2");
        QVERIFY(enabled("Command3"));
        QVERIFY(!text("Text2").isEmpty());

        chooseCodePage(QStringLiteral("繁体 Big5"));
        QVERIFY(text("Text1").contains(QStringLiteral("你問我愛你有多深")));
        QCOMPARE(text("Text2"), QString());
        QVERIFY(!enabled("Command3"));
        // The pane and the workspace hold the result separately. An emptied pane with text left in
        // txtall() would still leave the old reading to be written.
        QCOMPARE(form->workspace().txtall(), std::u16string_view());

        // Converting again gives the right reading to generate.
        click("Command2");
        QVERIFY(enabled("Command3"));
        QVERIFY(text("Text2").contains(QStringLiteral("你問我愛你有多深")));
    }

    // A sparse file of 2 GiB takes no room on the disk, but more memory than the limit leaves.
    void aLoadBrokenOffLeavesNothingToConvert()
    {
        if (underAddressSanitizer)
            QSKIP("AddressSanitizer cannot run under a limit on the address space");
        const QString path = writeLyric(QStringLiteral("big.lrc"), "[00:01]a\r\n");
        load(path);
        // Shows that Command2 was enabled by a good load, so that finding it disabled at the end
        // is the work of the failed one.
        QVERIFY(enabled("Command2"));
        // Grows the file already loaded to 2147483648 bytes, the new part being a hole that reads
        // as zeros. The shift is done in uintmax_t because the value does not fit a 32-bit int.
        std::filesystem::resize_file(filePath(path), std::uintmax_t {2} << 30);

        long pages = 0;
        // The first number in statm is the size of the process's address space in pages, the same
        // quantity that RLIMIT_AS limits.
        std::ifstream("/proc/self/statm") >> pages;
        rlimit previous {};
        QCOMPARE(::getrlimit(RLIMIT_AS, &previous), 0);
        // Leaves 512 MiB above what is in use now. With 100000 pages of 4096 bytes that gives
        // 409600000 + 536870912 = 946470912 bytes, well under the size of the file. The hard limit
        // stays unchanged, since an ordinary process could not raise it again afterwards.
        const rlimit limited {static_cast<rlim_t>(pages) * static_cast<rlim_t>(::getpagesize()) +
                                  (rlim_t {512} << 20),
                              previous.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_AS, &limited), 0);
        // Nothing but the load runs under the limit, which is lifted before the first check: a
        // failing QCOMPARE returns at once and would leave the limit on the tests that follow.
        load(path);
        ::setrlimit(RLIMIT_AS, &previous);

        QCOMPARE(ui->messages().size(), std::size_t(1));
        QCOMPARE(ui->messages().back().text,
                 QStringLiteral("无法加载歌词文件“%1”：内存不足").arg(path));
        // The text of the earlier good load is gone as well, so the user cannot convert the old
        // file in the belief that it is the new one.
        QVERIFY(!enabled("Command2"));
        QCOMPARE(text("Text1"), QString());
    }

    void aPathThatIsNoFileIsNamedForWhatItIs()
    {
        const QString fifo = QDir(directory.path()).filePath(QStringLiteral("pipe.lrc"));
        // Opening a FIFO for reading normally waits for a writer, and none comes here. The load
        // has to see what kind of file it is without waiting, or the test would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        form->loadLyric(filePath(fifo));
        QCOMPARE(ui->messages().size(), std::size_t(1));
        QCOMPARE(
            ui->messages().back(),
            (Message {QStringLiteral("无法读取歌词文件“%1”：这是一个命名管道（FIFO），不是普通文件")
                          .arg(fifo),
                      QStringLiteral("错误"), Icon::critical}));
        // A load that was refused does not count as a load.
        QCOMPARE(form->loadcount(), 0);
        QVERIFY(!enabled("Command2"));
    }

    void aFileThatIsNoLyricFileIsSaidSoOnce()
    {
        // The length 24 is needed because the bytes contain zeros; without it the array would end
        // at the first one.
        QByteArray png("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\x00\x00\x01\x00\x00\x00\x01\x00", 24);
        // Appends each byte value from 0 to 255 once, which makes a file of 24 + 256 = 280 bytes.
        for (int k = 0; k < 256; ++k)
            png += char(k);
        load(writeLyric(QStringLiteral("cover.png"), png));
        // One message in total: a second one about bytes that did not decode must not stand beside
        // it.
        QCOMPARE(ui->messages().size(), std::size_t(1));
        QCOMPARE(ui->messages().back().caption, QStringLiteral("编码"));
        QVERIFY2(ui->messages().back().text.startsWith(QStringLiteral("这个文件看来不是歌词文件")),
                 qPrintable(ui->messages().back().text));
    }

    void focusOnTheGenerateButtonShowsTheFolderAsTheHoverDoes()
    {
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        click("Command2");
        // Hidden although the button is ready, so what makes the label visible further down is the
        // focus.
        QVERIFY(!label1()->isVisible());
        control(form.get(), "Command1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.get(), Qt::Key_Tab);
        QTest::keyClick(form.get(), Qt::Key_Tab);
        // Two Tabs from Command1 have to end on Command3, so this check also holds the tab order
        // of the form in place.
        QCOMPARE(QApplication::focusWidget(), control(form.get(), "Command3"));
        QVERIFY(label1()->isVisible());
        // This test stores no default folder, hence the wording for one not yet set.
        QCOMPARE(label1()->text(), QStringLiteral("TXT文件将生成在（暂未指定！）"));
    }

    void aLongDefaultFolderIsCutWithAnEllipsisAndGivenWholeInTheTooltip_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("a short folder") << 10 << false;
        QTest::newRow("a folder of 61 characters") << 61 << true;
        QTest::newRow("a folder of 300 characters") << 300 << true;
    }
    void aLongDefaultFolderIsCutWithAnEllipsisAndGivenWholeInTheTooltip()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        // Adds pieces of five characters to "/" until the length is reached, then trims. For 10
        // the sizes are 1, 6 and 11, cut to 10; for 61 twelve pieces fit exactly; for 300 sixty
        // pieces give 301, cut by one.
        QString folder = QStringLiteral("/");
        while (folder.size() < length)
            folder += QStringLiteral("歌词目录/");
        folder.truncate(length);
        QVERIFY(settings().writeDefaultDir(quillamy::desktop::u16View(folder)));
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        click("Command2");
        QWidget *generate = control(form.get(), "Command3");
        // A movement to where the pointer already is reports nothing.
        QTest::mouseMove(form->windowHandle(), QPoint(1, 1));
        // The movement is sent to the window, so the button's centre has to be mapped into the
        // form's coordinates first.
        QTest::mouseMove(form->windowHandle(),
                         generate->mapTo(form.get(), generate->rect().center()));

        const QString caption = QStringLiteral("TXT文件将生成在") + folder;
        QVERIFY(label1()->isVisible());
        QVERIFY(fits(label1()));
        // Both sides are truth values: a short folder must give the full caption, a cut one must
        // differ from it.
        QCOMPARE(label1()->text() == caption, !cut);
        QCOMPARE(label1()->text().contains(QStringLiteral("…")), cut);
        // The tooltip carries the whole caption when the label had to shorten it; otherwise it
        // just says what a click does.
        QCOMPARE(label1()->toolTip(),
                 cut ? QStringLiteral("打开目录：") + caption : QStringLiteral("打开目录"));
    }

    void theButtonsShareOneTypefaceHoweverThePointerMoved()
    {
        // The tag "[aa:bb]" gives no time and leaves a problem behind, so the conversion has
        // something for Command5 to show.
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n[aa:bb]x\r\n"));
        click("Command2");
        // QFontInfo describes the font really used for drawing, while QFont would give what was
        // asked for. Two different requests can end in the same face, and it is the face that the
        // user sees.
        const QFontInfo expected(control(form.get(), "Command1")->font());
        QWidget *generate = control(form.get(), "Command3");
        // The first pass checks the buttons before the pointer has been over Command3, the second
        // after it has come and gone, when a font changed by the hover would show.
        for (int pass = 0; pass < 2; ++pass) {
            for (const char *name : {"Command2", "Command3", "Command5"}) {
                const QFontInfo face(control(form.get(), name)->font());
                QVERIFY2(face.family() == expected.family() &&
                             face.pointSizeF() == expected.pointSizeF(),
                         qPrintable(QStringLiteral("%1 %2: %3 %4, not %5 %6")
                                        .arg(pass)
                                        .arg(QLatin1String(name), face.family())
                                        .arg(face.pointSizeF())
                                        .arg(expected.family())
                                        .arg(expected.pointSizeF())));
            }
            // Over the generate button, and away again.
            QTest::mouseMove(form->windowHandle(),
                             generate->mapTo(form.get(), generate->rect().center()));
            QTest::mouseMove(form->windowHandle(), QPoint(1, 1));
        }
    }

    void aFocusedButtonKeepsItsFaceAndTheFramesTheirColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("face");
        QTest::newRow("generate") << "Command3" << QColor(255, 255, 255);
        QTest::newRow("exit") << "Command4" << QColor(255, 0, 0);
        QTest::newRow("show problems") << "Command5" << QColor(255, 128, 0);
    }
    void aFocusedButtonKeepsItsFaceAndTheFramesTheirColour()
    {
        QFETCH(QString, name);
        QFETCH(QColor, face);
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n[aa:bb]x\r\n"));
        click("Command2");
        auto *button = control(form.get(), qPrintable(name));
        form->activateWindow();
        // A widget has keyboard focus only while its window is active, so the test waits for that
        // before it relies on hasFocus().
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        const QImage shown = button->grab().toImage();
        // Inside the frame, away from the caption.
        QCOMPARE(shown.pixelColor(4, 4), face);
        for (const char *frame : {"Frame1", "Frame2"}) {
            auto *box = control<QGroupBox>(form.get(), frame);
            const QImage inside = box->grab().toImage();
            // The sample lies 6 pixels in from the lower right corner, clear of the border. The
            // frames must keep their colour while one of the buttons has the focus.
            QCOMPARE(inside.pixelColor(box->width() - 6, box->height() - 6), QColor(255, 192, 192));
        }
    }

    void theFolderLabelChangesAndForgetsTheDefaultFolder()
    {
        const QString first = QDir(directory.path()).filePath(QStringLiteral("first"));
        const QString second = QDir(directory.path()).filePath(QStringLiteral("second"));
        QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
        QVERIFY(settings().writeDefaultDir(quillamy::desktop::u16View(first)));
        QCOMPARE(label1()->contextMenuPolicy(), Qt::ActionsContextMenu);
        const auto action = [this](const char *name) {
            auto *found = label1()->findChild<QAction *>(QString::fromLatin1(name));
            // Under ActionsContextMenu the menu is built from the widget's actions(). An action
            // that is merely a child of the label would be found by name but would not appear in
            // the menu.
            if (found == nullptr || !label1()->actions().contains(found))
                qFatal("no action %s on the label", name);
            return found;
        };
        QCOMPARE(action("changeDefaultDir")->text(), QStringLiteral("更改默认目录…"));
        QCOMPARE(action("forgetDefaultDir")->text(), QStringLiteral("忘记默认目录"));

        // A change given up keeps the folder, without a word.
        ui->directoryAnswers = {std::nullopt};
        action("changeDefaultDir")->trigger();
        QCOMPARE(settings().readDefaultDir(), std::optional(first.toStdU16String()));
        QVERIFY(ui->messages().empty());

        // A change stores the folder chosen, and the label shows it.
        ui->directoryAnswers = {answer(second)};
        action("changeDefaultDir")->trigger();
        QCOMPARE(settings().readDefaultDir(), std::optional(second.toStdU16String()));
        QCOMPARE(label1()->text(), QStringLiteral("TXT文件将生成在") + second);
        QVERIFY(ui->messages().empty());

        // Forgotten, it is asked for again at the next generate, as on first use.
        action("forgetDefaultDir")->trigger();
        // An empty optional means that no folder is stored, which differs from a stored empty
        // string.
        QCOMPARE(settings().readDefaultDir(), std::optional<std::u16string>());
        QCOMPARE(label1()->text(), QStringLiteral("TXT文件将生成在（暂未指定！）"));
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        click("Command2");
        ui->directoryAnswers = {answer(first)};
        click("Command3");
        // Three requests in all: the change given up, the change to the second folder, and the one
        // made by the generate command after the folder was forgotten.
        QCOMPARE(ui->requestsOf(Request::Kind::directory).size(), std::size_t(3));
        QCOMPARE(ui->messages().front().text, QStringLiteral("您还未设置默认保存目录，请设置"));
        QVERIFY(QFile::exists(QDir(first).filePath(QStringLiteral("song.txt"))));
    }

    void theProblemCountShowsWhole_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("five digits") << 99999;
        QTest::newRow("seven digits") << 1000000;
    }
    void theProblemCountShowsWhole()
    {
        QFETCH(int, count);
        quillamy::conversion::ProblemLog problems;
        // Fills the log with exactly count entries, each with a number of its own, so the window
        // has to show 99999 or 1000000.
        for (int k = 1; k <= count; ++k)
            problems.illegalBeforeTag(std::uint64_t(k), 0);
        auto *window = new quillamy::windows::Wrongfrm(problems);
        window->show();
        // The width of the label is settled once the window is laid out and on screen, so fits()
        // would mean little before this.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto *shown = control<QLabel>(window, "Label2");
        QCOMPARE(shown->text(), QString::number(count));
        QVERIFY(fits(shown));
        window->close();
    }
};

// The class derives from QObject first and from the fixture second; moc requires that order, since
// it takes the first base for the QObject one.
QTEST_MAIN(Form1FaultsTest)
#include "form1faults_test.moc"
