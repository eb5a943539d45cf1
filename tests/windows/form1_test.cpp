// The main window through its real widgets, with a scripted user interface.

#include "platform/desktop/fonts.h"
#include "platform/desktop/paths.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "version.h"
#include "windows/form1.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillamy::test;
using quillamy::desktop::Icon;
using quillamy::desktop::Message;
using quillamy::windows::Form1;

namespace {

// The two faces of the generate button Command3: white at rest, purple once the pointer has moved
// over it while it is enabled.
const QColor white(255, 255, 255);
const QColor purple(192, 0, 192);

} // namespace

// Whether a control is shown, and whether it can be used, at start.
enum class Shown { no, yes };
// With a type for each column, a visibility cannot be compared with a usability by mistake.
enum class Usable { no, yes };

// Test table cells are kept as QVariant, so a type must be known to Qt's meta-type system before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(Usable)
Q_DECLARE_METATYPE(quillamy::desktop::Weight)

class Form1Test : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    // A second call with the same name replaces the contents; convertingAgainGivesTheSameResult
    // relies on this to change a file between two conversions.
    QString lyric(const QString &name, const QByteArray &bytes) { return writeLyric(name, bytes); }
    // The answer is queued before the click, because the dialog takes it while the click is
    // handled. std::nullopt is a cancel, while an empty string is a confirmed but empty path. The
    // parameter hides the function of the same name, which is why the call below is qualified.
    void load(const std::optional<QString> &answer)
    {
        ui->openAnswers.push_back(quillamy::test::answer(answer));
        QTest::mouseClick(control(form.get(), "Command1"), Qt::LeftButton);
    }
    // The click takes the button's normal event path, so a disabled convert button ignores it and
    // no conversion runs.
    void convert() { QTest::mouseClick(control(form.get(), "Command2"), Qt::LeftButton); }
    QString text(const char *name) const { return pane(form.get(), name)->text(); }
    // For push buttons only: control looks for a QPushButton unless told otherwise and ends the
    // run with qFatal when it finds none. Labels and option buttons have to name their type, as in
    // control<QLabel>.
    bool enabled(const char *name) const { return control(form.get(), name)->isEnabled(); }
    bool visible(const char *name) const { return control(form.get(), name)->isVisible(); }
    // Read from the palette and not from drawn pixels, so the answer does not depend on whether
    // the button has been repainted yet.
    QColor generateFace() const
    {
        return control(form.get(), "Command3")->palette().color(QPalette::Button);
    }
    // Moves the pointer onto the control `name`, `offset` away from its centre. A movement to
    // where the pointer already is reports nothing.
    void movePointer(const char *name, QPoint offset = {})
    {
        // Looked up as a plain QWidget, so that buttons, panes, labels and frames can all be
        // targets.
        QWidget *target = form->findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY(target != nullptr);
        // The centre is given in the target's own coordinates and has to be mapped to the form's,
        // since the other overload takes a position in the window.
        movePointer(target->mapTo(form.get(), target->rect().center() + offset));
    }
    // Sent to the window and not to a widget, so that Qt itself finds what lies under the point.
    // That matters for disabled controls and for the bare background, where the receiver is the
    // very thing being tested.
    void movePointer(QPoint position) { QTest::mouseMove(form->windowHandle(), position); }

private slots:
    // Qt Test calls this before each test function and before each row of a data table, so every
    // row starts with a new window and a new settings folder. The temporary directory belongs to
    // the one test object and is shared: files of earlier rows are still there, and a name that
    // must not exist, such as gone.lrc, may not be written by another test.
    void init()
    {
        QVERIFY(directory.isValid());
        // Keeps the tests away from the user's own settings file.
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }

    // Runs after each row, also after a failed one. closeForm carries out the deferred deletions,
    // so a problem window that is still shown here has outlived its main window.
    void cleanup()
    {
        closeForm();
        QVERIFY(shownProblemWindow() == nullptr);
    }

    void windowHasItsTitleSizeAndNoTitleBarButtons()
    {
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("QuillamyV") + QString::fromLatin1(quillamy::version));
        QCOMPARE(form->size(), QSize(853, 453));
        // Equal limits mean that the user cannot resize the window, on which the fixed positions
        // of the controls depend.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const Qt::WindowFlags flags = form->windowFlags();
        // This hint turns off the title bar's defaults, so that just the hints named apply: a
        // title, but no close, minimise, maximise or system menu button. Leaving the program is
        // then up to the window's own Command4.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!form->windowIcon().isNull());
        QCOMPARE(form->palette().color(QPalette::Window), QColor(255, 255, 192));
    }

    void controlsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<Usable>("usable");
        // Positions are in pixels, 15 twips to a pixel; option buttons relative to their frame.
        QTest::newRow("Text1") << "Text1" << QRect(24, 24, 409, 257) << "" << Shown::yes
                               << Usable::yes;
        QTest::newRow("Text2") << "Text2" << QRect(432, 24, 409, 257) << "" << Shown::yes
                               << Usable::yes;
        QTest::newRow("Command1") << "Command1" << QRect(32, 360, 113, 41) << "加载歌词"
                                  << Shown::yes << Usable::yes;
        QTest::newRow("Command2") << "Command2" << QRect(304, 360, 129, 41) << "转换成TXT格式"
                                  << Shown::yes << Usable::no;
        QTest::newRow("Command3") << "Command3" << QRect(624, 344, 81, 57) << "生成TXT"
                                  << Shown::yes << Usable::no;
        QTest::newRow("Command4") << "Command4" << QRect(784, 0, 33, 25) << "×" << Shown::yes
                                  << Usable::yes;
        // Hidden, yet usable: isEnabled does not depend on visibility, so the button works as soon
        // as it is shown. The same holds for Label1.
        QTest::newRow("Command5") << "Command5" << QRect(784, 296, 57, 25) << "显示错误"
                                  << Shown::no << Usable::yes;
        QTest::newRow("Label1") << "Label1" << QRect(104, 288, 665, 41) << "TXT文件将生成在："
                                << Shown::no << Usable::yes;
        QTest::newRow("Label2") << "Label2" << QRect(248, 424, 393, 17)
                                << "Quillamy 歌词转换 · 制作：Quillamy 开发组" << Shown::yes
                                << Usable::yes;
        QTest::newRow("Frame1") << "Frame1" << QRect(712, 336, 129, 65) << "保存目录" << Shown::yes
                                << Usable::yes;
        // Option1 is a child of Frame1, so its (8, 16) inside the frame at (712, 336) is (720,
        // 352) in the window.
        QTest::newRow("Option1") << "Option1" << QRect(8, 16, 105, 17) << "保存到默认目录"
                                 << Shown::yes << Usable::yes;
        QTest::newRow("Option2") << "Option2" << QRect(8, 40, 97, 17) << "保存到新目录"
                                 << Shown::yes << Usable::yes;
        QTest::newRow("Frame2") << "Frame2" << QRect(472, 336, 121, 65) << "保存文件名"
                                << Shown::yes << Usable::yes;
        QTest::newRow("Option3") << "Option3" << QRect(8, 16, 105, 17) << "原文件名" << Shown::yes
                                 << Usable::yes;
        QTest::newRow("Option4") << "Option4" << QRect(8, 40, 97, 17) << "自定义文件名"
                                 << Shown::yes << Usable::yes;
    }

    void controlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(Shown, shown);
        QFETCH(Usable, usable);
        QWidget *widget = form->findChild<QWidget *>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->geometry(), place);
        QCOMPARE(widget->isVisible(), shown == Shown::yes);
        QCOMPARE(widget->isEnabled(), usable == Usable::yes);
        QString shownCaption;
        // Each kind of widget keeps its caption in another property. QAbstractButton covers push
        // buttons and option buttons alike. What is none of the three kinds has to be a text pane,
        // or pane ends the run.
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shownCaption = button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shownCaption = label->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(widget))
            shownCaption = frame->title();
        else
            shownCaption = pane(form.get(), qPrintable(name))->text();
        QCOMPARE(shownCaption, caption);
    }

    void controlsHaveTheirStartSettings()
    {
        QCOMPARE(control(form.get(), "Command4")->toolTip(), QStringLiteral("Close"));
        QCOMPARE(control<QLabel>(form.get(), "Label1")->toolTip(), QStringLiteral("打开目录"));
        QCOMPARE(control<QLabel>(form.get(), "Label1")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(control<QLabel>(form.get(), "Label2")->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(control<QLabel>(form.get(), "Label2")->alignment().testFlag(Qt::AlignHCenter));
        QVERIFY(control<QRadioButton>(form.get(), "Option1")->isChecked());
        QVERIFY(!control<QRadioButton>(form.get(), "Option2")->isChecked());
        QVERIFY(control<QRadioButton>(form.get(), "Option3")->isChecked());
        QVERIFY(!control<QRadioButton>(form.get(), "Option4")->isChecked());
        // The frames are separate groups: choosing in one leaves the other as it was.
        QTest::mouseClick(control<QRadioButton>(form.get(), "Option2"), Qt::LeftButton);
        // The click on Option2 must clear its neighbour in Frame1, while the choice in Frame2
        // stands.
        QVERIFY(!control<QRadioButton>(form.get(), "Option1")->isChecked());
        QVERIFY(control<QRadioButton>(form.get(), "Option3")->isChecked());
        QVERIFY(pane(form.get(), "Text1")->isReadOnly());
        QVERIFY(pane(form.get(), "Text2")->isReadOnly());
        // In a button's text Qt reads an ampersand as the mark of a shortcut letter, so these
        // captions must hold none. The name is passed along so that a failure tells which button
        // it was.
        for (const char *name : {"Command1", "Command2", "Command3", "Command4", "Command5"})
            QVERIFY2(!control(form.get(), name)->text().contains(u'&'), name);
    }

    void controlsHaveTheirColours_data()
    {
        QTest::addColumn<QString>("name");
        // Stored as an int, hence the casts in the rows and the cast back to a ColorRole in the
        // test.
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("Text2 text") << "Text2" << int(QPalette::Text) << QColor(255, 128, 0);
        QTest::newRow("Command3 face") << "Command3" << int(QPalette::Button) << white;
        QTest::newRow("Command4 face") << "Command4" << int(QPalette::Button) << QColor(255, 0, 0);
        QTest::newRow("Command5 face")
            << "Command5" << int(QPalette::Button) << QColor(255, 128, 0);
        QTest::newRow("Label1") << "Label1" << int(QPalette::Window) << QColor(255, 128, 0);
        QTest::newRow("Label2") << "Label2" << int(QPalette::Window) << QColor(192, 192, 0);
        QTest::newRow("Label2 text")
            << "Label2" << int(QPalette::WindowText) << QColor(255, 0, 255);
        QTest::newRow("Frame1") << "Frame1" << int(QPalette::Window) << QColor(255, 192, 192);
        QTest::newRow("Frame2") << "Frame2" << int(QPalette::Window) << QColor(255, 192, 192);
        for (const char *name : {"Option1", "Option2", "Option3", "Option4"})
            QTest::newRow(name) << name << int(QPalette::Window) << QColor(0, 255, 0);
    }

    void controlsHaveTheirColours()
    {
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QColor, colour);
        QWidget *widget = form->findChild<QWidget *>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->palette().color(QPalette::ColorRole(role)), colour);
        // The palette alone is not enough for a background: a child widget fills itself with its
        // Window colour only when autoFillBackground is set. Without this check the colour could
        // be right in the palette and missing on the screen.
        if (role == QPalette::Window)
            QVERIFY(widget->autoFillBackground());
    }

    void controlsHaveTheirFonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<quillamy::desktop::Weight>("weight");
        QTest::addColumn<QStringList>("substitutes");
        // Families that may be drawn in place of the one asked for. A row passes only where the
        // font lookup ends at one of its substitutes, so the machine that runs the tests needs one
        // font of each list.
        const QStringList kaiti {QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN")};
        const QStringList heiti {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei")};
        QTest::newRow("Text2") << "Text2"
                               << "楷体_GB2312" << 12.0 << quillamy::desktop::Weight::normal
                               << kaiti;
        QTest::newRow("Command4") << "Command4"
                                  << "黑体" << 18.0 << quillamy::desktop::Weight::bold << heiti;
        QTest::newRow("Label1") << "Label1"
                                << "黑体" << 15.0 << quillamy::desktop::Weight::normal << heiti;
    }

    void controlsHaveTheirFonts()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(quillamy::desktop::Weight, weight);
        QFETCH(QStringList, substitutes);
        const QFont font = form->findChild<QWidget *>(name)->font();
        // QFont::family gives back the name that was asked for, installed or not. Which font was
        // really found is told by QFontInfo, further down.
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(font.bold(), weight == quillamy::desktop::Weight::bold);
        // The family is drawn with one of its substitutes, so that the Chinese text shows.
        QVERIFY2(substitutes.contains(QFontInfo(font).family()),
                 qPrintable(QFontInfo(font).family()));
    }

    void startsWithEmptyPanesAndOnlyLoadAndExitUsable()
    {
        // QApplication::focusWidget is null while no window of the program is active, so the focus
        // can be checked only after this wait.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), pane(form.get(), "Text1"));
        QCOMPARE(text("Text1"), QString());
        QCOMPARE(text("Text2"), QString());
        QVERIFY(!enabled("Command2"));
        QVERIFY(!enabled("Command3"));
        QVERIFY(!visible("Command5"));
        QVERIFY(!control<QLabel>(form.get(), "Label1")->isVisible());
        QCOMPARE(generateFace(), white);
        // A disabled button does nothing when clicked.
        convert();
        QVERIFY(ui->requests.empty());
        QCOMPARE(text("Text2"), QString());
    }

    void focusFollowsTheTabOrder()
    {
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Notes the focus before each Tab, so the list begins with the widget that has it now.
        // Twelve steps are enough to see the order start over: the cycle is seven long at start
        // and eleven after the conversion. Option2 and Option4 are missing from both lists,
        // because Tab enters a group of option buttons at its checked one.
        const auto walk = [] {
            QStringList order;
            for (int step = 0; step < 12; ++step) {
                order << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            return order;
        };
        // At start the convert and generate buttons are disabled and the show-problems button
        // hidden: they are skipped, as are the frames and the folder label until it is shown.
        QCOMPARE(walk(),
                 (QStringList {"Text1", "Command1", "Text2", "Command4", "Option1", "Option3",
                               "Label2", "Text1", "Command1", "Text2", "Command4", "Option1"}));
        // One malformed tag is enough to bring up Command5, and the conversion enables Command3,
        // so the second walk meets the controls that the first one skipped.
        load(lyric(QStringLiteral("bad.lrc"), badLyric(1)));
        convert();
        // A walk begins wherever the focus happens to be, and the load and the conversion may have
        // moved it.
        pane(form.get(), "Text1")->setFocus();
        // The focus on the generate button shows the folder label, which comes next.
        QCOMPARE(walk(),
                 (QStringList {"Text1", "Command1", "Command2", "Command3", "Label1", "Text2",
                               "Command4", "Option1", "Option3", "Command5", "Label2", "Text1"}));
    }

    void previewShowsHeaderLinesAndNumbersBodyLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("preview");
        // The blank line is a body line as well and takes number 2. The last line gets a line end
        // in the preview although the file has none there.
        QTest::newRow("header and body lines")
            << QByteArray("[ti:x]\r\n[ar:y]\r\n[00:01.00]a\r\n\r\n[00:05.00]b")
            << "[ti:x]\r\n[ar:y]\r\n1------   [00:01.00]a\r\n2------   \r\n3------   "
               "[00:05.00]b\r\n";
        // Of these, [by:, [offset: and [al: are taken as headers and stay without a number. [AR:
        // differs in case, and [id:, [length:, [re: and [ve: are not among the prefixes, so these
        // five are numbered 1 to 5.
        QTest::newRow("header prefixes compared exactly")
            << QByteArray("[by:me]\r\n[offset:100]\r\n[id:1]\r\n[length:3:00]\r\n[re:x]\r\n"
                          "[ve:1]\r\n[AR:Z]\r\n[al:w]\r\n")
            << "[by:me]\r\n[offset:100]\r\n1------   [id:1]\r\n2------   [length:3:00]\r\n"
               "3------   [re:x]\r\n4------   [ve:1]\r\n5------   [AR:Z]\r\n[al:w]\r\n";
        // The first two lines stop where a header prefix would go on, so the comparison has to
        // cope with a line shorter than the prefix and must not take a partial match for a header.
        QTest::newRow("lines shorter than a prefix")
            << QByteArray("[a\r\n[t\r\nx") << "1------   [a\r\n2------   [t\r\n3------   x\r\n";
        QTest::newRow("empty file") << QByteArray() << "";
        // LF, CR and CR LF each end one line, even when mixed in one file, and the preview writes
        // CR LF for all of them.
        QTest::newRow("line feeds and carriage returns end lines")
            << QByteArray("[ti:x]\n[00:01]a\n[00:02]b\r[00:03]c\r\n")
            << "[ti:x]\r\n1------   [00:01]a\r\n2------   [00:02]b\r\n3------   [00:03]c\r\n";
        // The mark has to be dropped before the lines are looked at. Left in, it would stand in
        // front of [ti:, and the header would be numbered as a body line.
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[ti:歌]\r\n[00:01]词")
            << "[ti:歌]\r\n1------   [00:01]词\r\n";
        // B8 cannot begin a character in UTF-8, so the text is not valid there and is read as
        // GB18030, where each pair of bytes gives one of the two characters.
        QTest::newRow("GB18030") << QByteArray("[00:01]\xB8\xE8\xB4\xCA")
                                 << "1------   [00:01]歌词\r\n";
    }

    void previewShowsHeaderLinesAndNumbersBodyLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, preview);
        const QString path = lyric(QStringLiteral("song.lrc"), bytes);
        load(path);
        QCOMPARE(text("Text1"), preview);
        QVERIFY(enabled("Command2"));
        QCOMPARE(shownPath(form->lrcpath()), path);
        QCOMPARE(ui->requestsOf(Request::Kind::openFile).size(), std::size_t(1));
        // The scripted interface joins the filters with two semicolons, so this one string checks
        // the three filters and their order.
        QCOMPARE(ui->requests.front().detail,
                 QStringLiteral("lyric歌词文件 (*.lrc);;音乐文件中的歌词 (*.mp3 *.flac *.ogg *.oga "
                                "*.opus *.m4a *.mp4 *.wma *.ape *.wv);;所有文件 (*)"));
        QVERIFY(ui->messages().empty());
    }

    void previewNumbersEveryBodyLine()
    {
        // Every body line is numbered, 10000 and beyond included; header lines between them
        // take no number.
        QByteArray bytes;
        for (int line = 1; line <= 10001; ++line) {
            bytes += "x" + QByteArray::number(line) + "\r\n";
            if (line == 9999)
                bytes += "[ar:between]\r\n";
        }
        load(lyric(QStringLiteral("long.lrc"), bytes));
        QVERIFY(enabled("Command2"));
        const QStringList shown = lines(text("Text1"));
        QCOMPARE(shown.size(), 10002);
        // The first value is the place counted from 1. A number is followed by six dashes and then
        // filled with blanks to ten columns: 9 gets three blanks, 999 gets one and 9999 none.
        // 10000 runs on to eleven columns, and its text follows directly.
        const std::pair<int, QString> expected[] = {
            {1, "1------   x1"},          {9, "9------   x9"},          {10, "10------  x10"},
            {99, "99------  x99"},        {100, "100------ x100"},      {999, "999------ x999"},
            {1000, "1000------x1000"},    {9999, "9999------x9999"},    {10000, "[ar:between]"},
            {10001, "10000------x10000"}, {10002, "10001------x10001"},
        };
        for (const auto &[index, line] : expected)
            QCOMPARE(shown.at(index - 1), line);
    }

    void buttonsFollowTheStateTable()
    {
        // The body lines are out of time order and one of them has a malformed tag, so the
        // conversion has to sort, to leave a line out and to report a problem.
        const QString first =
            lyric(QStringLiteral("first.lrc"),
                  "[ti:x]\r\n[ar:y]\r\n[00:05.00]b\r\n[aa:bb]x\r\n[00:01.00]a\r\n");
        load(first);
        const QString firstPreview = text("Text1");
        QCOMPARE(firstPreview,
                 QStringLiteral("[ti:x]\r\n[ar:y]\r\n1------   [00:05.00]b\r\n"
                                "2------   [aa:bb]x\r\n3------   [00:01.00]a\r\n"));
        QCOMPARE(text("Text2"), QString());
        QVERIFY(enabled("Command2"));
        QVERIFY(!enabled("Command3"));
        QVERIFY(!visible("Command5"));

        convert();
        QCOMPARE(text("Text1"), firstPreview);
        // The headers come first, labelled and indented by five spaces. The lyrics follow by time,
        // a at one second before b at five. The line with [aa:bb] is left out: its only tag gives
        // no time at which to show it.
        QCOMPARE(text("Text2"), QStringLiteral("     歌曲：x\r\n     艺术家：y\r\na\r\nb\r\n"));
        QVERIFY(enabled("Command2"));
        QVERIFY(enabled("Command3"));
        QVERIFY(visible("Command5"));
        QCOMPARE(ui->messages().size(), std::size_t(1));
        QVERIFY(shownProblemWindow() != nullptr);
        // This is the problem window's own Command1, not the load button of the main window. It
        // takes the window off the screen, so that a later check finds only what a later
        // conversion brings up.
        control(shownProblemWindow(), "Command1")->click();

        // A later load resets before it reads: both panes emptied, then the new preview.
        const QString second = lyric(QStringLiteral("second.lrc"), "[00:02]c\r\n");
        load(second);
        QCOMPARE(text("Text1"), QStringLiteral("1------   [00:02]c\r\n"));
        QCOMPARE(text("Text2"), QString());
        QVERIFY(enabled("Command2"));
        QVERIFY(!enabled("Command3"));
        QVERIFY(!visible("Command5"));
        // The reset reaches the data behind the widgets too: the problems and the converted text
        // are gone before any new conversion.
        QCOMPARE(form->workspace().problems().wrongcount(), std::size_t(0));
        QCOMPARE(form->workspace().txtall(), std::u16string());
        QCOMPARE(form->loadcount(), 2);
        QCOMPARE(shownPath(form->lrcpath()), second);

        convert();
        QCOMPARE(text("Text2"), QStringLiteral("c\r\n"));
        QVERIFY(enabled("Command3"));
        QVERIFY(!visible("Command5"));
        // Still the one message of the first conversion, since the second has no problems to sum
        // up.
        QCOMPARE(ui->messages().size(), std::size_t(1));
        QVERIFY(shownProblemWindow() == nullptr);
        QVERIFY(!control<QLabel>(form.get(), "Label1")->isVisible());
    }

    void aSecondLoadWithoutConversionStillResets()
    {
        load(lyric(QStringLiteral("a.lrc"), "[00:01]a\r\n"));
        // The reset must not depend on a conversion having run. The numbering starts at 1 again
        // and no line of a.lrc is left in the preview.
        load(lyric(QStringLiteral("b.lrc"), "[00:02]b\r\n[00:03]c\r\n"));
        QCOMPARE(text("Text1"), QStringLiteral("1------   [00:02]b\r\n2------   [00:03]c\r\n"));
        QCOMPARE(form->loadcount(), 2);
        QVERIFY(enabled("Command2"));
    }

    void aConversionWithProblemsShowsTheSummary_data()
    {
        QTest::addColumn<int>("problems");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "此次转换共有1处报错";
        // The count is written without a digit separator.
        QTest::newRow("a thousand") << 1000 << "此次转换共有1000处报错";
    }

    void aConversionWithProblemsShowsTheSummary()
    {
        QFETCH(int, problems);
        QFETCH(QString, summary);
        // badLyric gives one problem for each body line. With 0 it is just the header line, so
        // that row still loads and converts a real file.
        load(lyric(QStringLiteral("song.lrc"), badLyric(problems)));
        // The command waits for the message box: the problem window and the show-problems
        // button come only after it.
        bool windowDuringMessage = true;
        // Both flags start as true and only the hook can clear them, so the checks below also fail
        // when no message box comes up.
        bool buttonDuringMessage = true;
        // The hook holds references to locals and stays set after this function returns. No
        // message may be shown between then and cleanup, which drops the user interface together
        // with the hook.
        ui->whileMessage = [&](const Message &) {
            windowDuringMessage = shownProblemWindow() != nullptr;
            buttonDuringMessage = visible("Command5");
        };
        convert();
        QVERIFY(enabled("Command3"));
        if (problems == 0) {
            QVERIFY(ui->messages().empty());
            QVERIFY(shownProblemWindow() == nullptr);
            QVERIFY(!visible("Command5"));
            return;
        }
        QCOMPARE(ui->messages(),
                 (std::vector<Message> {{summary, QStringLiteral("报错"), Icon::exclamation}}));
        QVERIFY(!windowDuringMessage);
        QVERIFY(!buttonDuringMessage);
        QWidget *problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        QCOMPARE(control<QLabel>(problemWindow, "Label2")->text(), QString::number(problems));
        QVERIFY(visible("Command5"));
    }

    void convertingAgainGivesTheSameResult()
    {
        // Converting again without a new load gives the same result, not the result doubled.
        load(lyric(QStringLiteral("song.lrc"), "[ti:t]\r\n[00:02]b\r\n[00:01]a\r\n[aa:bb]x\r\n"));
        convert();
        const QString result = text("Text2");
        QCOMPARE(result, QStringLiteral("     歌曲：t\r\na\r\nb\r\n"));
        // The window of the first conversion is closed before the next one, as shownProblemWindow
        // ends the run when it finds two.
        control(shownProblemWindow(), "Command1")->click();
        convert();
        QCOMPARE(text("Text2"), result);
        // Requests add up over the whole test unless they are cleared: one message from each of
        // the two conversions.
        QCOMPARE(ui->messages().size(), std::size_t(2));
        QCOMPARE(ui->messages().back().text, QStringLiteral("此次转换共有1处报错"));
        QVERIFY(visible("Command5"));
        QVERIFY(enabled("Command2"));

        // The file mended since: a conversion without problems asks nothing, shows no window,
        // and leaves the show-problems button as it was until the next load.
        control(shownProblemWindow(), "Command1")->click();
        // No event loop runs here, so deletions put off with deleteLater are carried out by hand
        // before the next conversion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Rewritten without a new load. The conversion reads the file again and does not work from
        // the preview, so the result below is that of the new contents.
        lyric(QStringLiteral("song.lrc"), "[00:01]mended\r\n");
        convert();
        QCOMPARE(text("Text2"), QStringLiteral("mended\r\n"));
        QCOMPARE(ui->messages().size(), std::size_t(2));
        QVERIFY(shownProblemWindow() == nullptr);
        QVERIFY(visible("Command5"));
    }

    void aFailedLoadChangesNothing_data()
    {
        // The place of the row's answer in the array that the test builds: 0 a cancel, 1 an empty
        // path, 2 a file that does not exist, 3 a directory.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::newRow("cancelled") << 0 << ""
                                   << "";
        QTest::newRow("empty name") << 1 << "不能为空值"
                                    << "错误";
        QTest::newRow("missing file") << 2 << "对不起，制定路径不存在，请查证后再次输入"
                                      << "错误提示";
        // Something there that is no file is named for what it is, as lrc2txt names it.
        QTest::newRow("a directory")
            << 3
            << QStringLiteral("无法读取歌词文件“%1”：这是一个目录，不是文件").arg(directory.path())
            << "错误";
    }

    void aFailedLoadChangesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        // In the order of the column kind, so a new row needs its answer at the matching place.
        // The first two differ: std::nullopt cancels the dialog without a message, and the empty
        // string is confirmed and gets one.
        const std::optional<QString> answers[] = {
            std::nullopt, QString(), QDir(directory.path()).filePath(QStringLiteral("gone.lrc")),
            directory.path()};
        const std::optional<QString> answer = answers[kind];

        // Before any load: nothing changes, and the next good load is still the first one.
        load(answer);
        // A refused answer is not counted, so the good load below is number 1.
        QCOMPARE(form->loadcount(), 0);
        QVERIFY(!enabled("Command2"));
        QCOMPARE(text("Text1"), QString());
        // One good and one malformed line: the conversion then leaves a result, a problem and the
        // visible Command5, which the second failed load has to keep.
        load(lyric(QStringLiteral("song.lrc"), "[00:01]a\r\n[aa:bb]x\r\n"));
        QCOMPARE(form->loadcount(), 1);
        convert();
        control(shownProblemWindow(), "Command1")->click();
        const QString path = shownPath(form->lrcpath());
        const QString preview = text("Text1");
        const QString result = text("Text2");
        // Drops the messages of the first failed load and of the conversion, so that the
        // comparison below sees those of the second failed load alone.
        ui->requests.clear();

        // After a load and a conversion: no reset, and everything stays as it was.
        load(answer);
        // An empty message in the row stands for no message box at all, not for a box without
        // text.
        const std::vector<Message> expected = message.isEmpty()
            ? std::vector<Message> {}
            : std::vector<Message> {{message, caption, Icon::critical}};
        QCOMPARE(ui->messages(), expected);
        QCOMPARE(form->loadcount(), 1);
        QCOMPARE(shownPath(form->lrcpath()), path);
        QCOMPARE(text("Text1"), preview);
        QCOMPARE(text("Text2"), result);
        QVERIFY(enabled("Command2"));
        QVERIFY(enabled("Command3"));
        QVERIFY(visible("Command5"));
        QCOMPARE(form->workspace().problems().wrongcount(), std::size_t(1));
    }

    void aFileGoneAtConversionIsReported()
    {
        const QString path = lyric(QStringLiteral("song.lrc"), "[00:01]a\r\n[aa:bb]x\r\n");
        load(path);
        convert();
        control(shownProblemWindow(), "Command1")->click();
        const QString result = text("Text2");
        ui->requests.clear();

        // Removed only now, after a load that succeeded, so it is the conversion's own reading
        // that fails.
        QVERIFY(QFile::remove(path));
        convert();
        QCOMPARE(ui->messages(),
                 (std::vector<Message> {
                     {QStringLiteral("无法读取歌词文件“%1”：文件或目录不存在").arg(path),
                      QStringLiteral("错误"), Icon::critical}}));
        // A conversion that cannot read its file leaves the last result standing, together with
        // its problem count and both buttons. A load that fails while reading is different, as it
        // has emptied the panes by then; see anUnreadableFileAtLoadIsReported.
        QCOMPARE(text("Text2"), result);
        QVERIFY(enabled("Command3"));
        QVERIFY(visible("Command5"));
        QCOMPARE(form->workspace().problems().wrongcount(), std::size_t(1));
        // The window was closed above, and the old problems must not bring it up again.
        QVERIFY(shownProblemWindow() == nullptr);

        // The program goes on: the next load and conversion work as ever.
        load(lyric(QStringLiteral("other.lrc"), "[00:03]c\r\n"));
        convert();
        QCOMPARE(text("Text2"), QStringLiteral("c\r\n"));
    }

    void anUnreadableFileAtLoadIsReported()
    {
        // A regular file that cannot be read: the process's own memory fails at its first byte.
        const QString unreadable = QStringLiteral("/proc/self/mem");
        // Checks the premise. Something that is no regular file would be refused before the load
        // counts, as the directory in aFailedLoadChangesNothing is, and the failure while reading
        // would go untested.
        QVERIFY(QFileInfo(unreadable).isFile());
        // Expects exactly one message, so the requests have to be cleared before whatever is
        // checked next. A failed check returns from this lambda only: the test is marked as
        // failed, but the lines after the call still run.
        const auto unreadableMessage = [this] {
            QCOMPARE(ui->messages().size(), std::size_t(1));
            const Message shown = ui->messages().front();
            // Only the start of the text is fixed. The reason after it is checked for being there
            // and not for its words.
            QVERIFY2(shown.text.startsWith(QStringLiteral("无法读取歌词文件“/proc/self/mem”：")),
                     qPrintable(shown.text));
            // The reason follows, in the user's words.
            QVERIFY(shown.text.size() >
                    QStringLiteral("无法读取歌词文件“/proc/self/mem”：").size());
            QCOMPARE(shown.caption, QStringLiteral("错误"));
            QCOMPARE(shown.icon, Icon::critical);
        };

        // The load says why it ended, after it has counted: the next load is a later one.
        load(unreadable);
        unreadableMessage();
        // Unlike a missing file or a directory, this one gets past the first checks, so the load
        // counts and takes over the path before the reading fails.
        QCOMPARE(form->loadcount(), 1);
        QCOMPARE(shownPath(form->lrcpath()), unreadable);
        QVERIFY(!enabled("Command2"));
        QCOMPARE(text("Text1"), QString());

        load(lyric(QStringLiteral("song.lrc"), "[00:01]a\r\n[aa:bb]x\r\n"));
        QCOMPARE(form->loadcount(), 2);
        convert();
        control(shownProblemWindow(), "Command1")->click();
        ui->requests.clear();

        // After a good load and conversion: the reset has run, the convert button stays enabled
        // (this load did not enable it), and converting tells the same reason.
        load(unreadable);
        unreadableMessage();
        QCOMPARE(form->loadcount(), 3);
        QCOMPARE(shownPath(form->lrcpath()), unreadable);
        QCOMPARE(text("Text1"), QString());
        QCOMPARE(text("Text2"), QString());
        QVERIFY(enabled("Command2"));
        QVERIFY(!enabled("Command3"));
        QVERIFY(!visible("Command5"));
        ui->requests.clear();
        // The button is still enabled, so the click gets as far as reading the file and fails
        // there again.
        convert();
        unreadableMessage();
        QVERIFY(!enabled("Command3"));
    }

    void theLyricFileIsReleasedAfterEachCommand()
    {
        const QString path = lyric(QStringLiteral("song.lrc"), "[00:01]a\r\n");
        load(path);
        convert();
        // The links under /proc/self/fd name resolved paths. If the temporary directory were
        // reached through a symbolic link, the unresolved name would match none of them, and the
        // test would pass even with the file still open.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        // Each entry is a link from an open descriptor of this process to what it refers to.
        // QDir::System also lists links whose target is no existing path, as those of pipes and
        // sockets.
        for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::System | QDir::Files))
            QVERIFY2(descriptor.symLinkTarget() != canonical, qPrintable(descriptor.fileName()));
    }

    void theGenerateButtonTurnsPurpleUnderThePointer()
    {
        const QPoint background(8, 300);
        // Makes sure that the point is bare form. Over a child the movement would not count as one
        // over the background, which is what turns the button white again.
        QVERIFY(form->childAt(background) == nullptr);

        // A disabled generate button hears no pointer: it stays white.
        movePointer("Command3");
        QCOMPARE(generateFace(), white);

        load(lyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        convert();
        // One pixel off the centre, because the pointer already stands on the centre from the
        // movement over the disabled button, and repeating that position would report nothing.
        movePointer("Command3", {1, 1});
        QCOMPARE(generateFace(), purple);
        movePointer(background);
        QCOMPARE(generateFace(), white);

        // Leaving onto another control tells nothing: the button stays purple.
        for (const char *name : {"Command1", "Text2", "Label2", "Option1", "Frame2"}) {
            // Back to the button first, so that each control in the list is entered directly from
            // it.
            movePointer("Command3");
            movePointer(name);
            QVERIFY2(generateFace() == purple, name);
        }
        // So does leaving the window for another one.
        QWidget elsewhere;
        // Moved right by the form's width and 50 more, 853 + 50 = 903 pixels, which leaves a gap
        // of 50 between the two windows, so that the movement cannot land on the form.
        elsewhere.setGeometry(form->geometry().translated(form->width() + 50, 0));
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        QTest::mouseMove(elsewhere.windowHandle(), QPoint(10, 10));
        QCOMPARE(generateFace(), purple);
        movePointer(background);
        QCOMPARE(generateFace(), white);

        // The reset disables the button and leaves its colour; a movement over the disabled
        // button counts as one over the background.
        movePointer("Command3");
        load(lyric(QStringLiteral("other.lrc"), "[00:02]b\r\n"));
        QVERIFY(!enabled("Command3"));
        QCOMPARE(generateFace(), purple);
        movePointer("Command3", {1, 1});
        QCOMPARE(generateFace(), white);
    }

    void theExitButtonEndsTheProgram()
    {
        load(lyric(QStringLiteral("song.lrc"), badLyric(2)));
        convert();
        // A QPointer turns null when its object is destroyed, so the check after the loop shows
        // that the window was deleted and not merely hidden.
        QPointer<QWidget> problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);

        // Stands in for the program's own event loop. The click comes from a timer of zero, so
        // that it is made while exec is already running, and the 0 expected below is the exit code
        // with which the loop then ends.
        QEventLoop program;
        QTimer::singleShot(
            0, this, [&] { QTest::mouseClick(control(form.get(), "Command4"), Qt::LeftButton); });
        // Only a program that is still running after a long wait ends this loop with 1.
        QTimer::singleShot(60000, &program, [&] { program.exit(1); });
        QCOMPARE(program.exec(), 0);
        QVERIFY(problemWindow == nullptr);
        QVERIFY(!form->isVisible());
        // The summary of the conversion and nothing more: leaving asks no question.
        QVERIFY(ui->messages().size() == 1);
    }

    void theCreditLabelOpensTheMakersPage_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("page opens") << true;
        QTest::newRow("no program for it") << false;
    }

    void theCreditLabelOpensTheMakersPage()
    {
        QFETCH(bool, opens);
        // Set before the click, since openUrl looks at it when it is called. urlsWait is left
        // false, so the verdict, and with it any message, has arrived by the time the click
        // returns.
        ui->urlsOpen = opens;
        load(lyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        const QString preview = text("Text1");
        ui->requests.clear();
        QTest::mouseClick(control<QLabel>(form.get(), "Label2"), Qt::LeftButton);
        const std::vector<Request> urls = ui->requestsOf(Request::Kind::url);
        QCOMPARE(urls.size(), std::size_t(1));
        QCOMPARE(urls.front().detail, quillamy::windows::makerPage());
        QVERIFY(QUrl(urls.front().detail).scheme() == QStringLiteral("https"));
        if (opens) {
            QVERIFY(ui->messages().empty());
        } else {
            QCOMPARE(ui->messages().size(), std::size_t(1));
            QCOMPARE(ui->messages().front().icon, Icon::critical);
            // The user must be given the address when it cannot be opened, so the message is
            // checked for that and not for its full wording.
            QVERIFY(ui->messages().front().text.contains(quillamy::windows::makerPage()));
        }
        QCOMPARE(text("Text1"), preview);
        QVERIFY(enabled("Command2"));
    }

    void aLyricFileSwappedForAFifoIsReportedWithoutWaiting()
    {
        const QString path = lyric(QStringLiteral("song.lrc"), "[00:01]a\r\n");
        load(path);
        QVERIFY(QFile::remove(path));
        // The same path is now a named pipe without a writer, where an ordinary open for reading
        // blocks until one appears. The load went well before, so the convert button is enabled
        // and the conversion is what meets the pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        // A reader that waited for the FIFO's writer would hang here; the alarm ends it.
        ::alarm(20);
        // The alarm is called off right after this. SIGALRM ends the whole process by default, so
        // one left pending would strike in a later test.
        convert();
        ::alarm(0);
        QCOMPARE(ui->messages(),
                 (std::vector<Message> {
                     {QStringLiteral("无法读取歌词文件“%1”：这是一个命名管道（FIFO），不是普通文件")
                          .arg(path),
                      QStringLiteral("错误"), Icon::critical}}));
        QVERIFY(!enabled("Command3"));
    }

    void aNameThatIsNoUtf8IsLoaded()
    {
        // The byte FF occurs in no valid UTF-8, so a QString cannot carry this name there and back
        // unchanged. The path is therefore put together from bytes.
        const std::filesystem::path name =
            filePath(directory.path()) / std::filesystem::path("\xB8\xE8\xB4\xCA\xFF.lrc");
        QVERIFY(writeBytes(name, "[00:01]a\r\n"));
        // Called directly instead of through load, whose answer is a QString and would already
        // have changed the name.
        form->loadLyric(name);
        QVERIFY(ui->messages().empty());
        // Compared byte by byte: turned into QString, the invalid bytes would become replacement
        // characters, and two different names could look equal.
        QCOMPARE(nameBytes(form->lrcpath()), nameBytes(name));
        QVERIFY(!text("Text1").isEmpty());
        convert();
        QCOMPARE(text("Text2"), QStringLiteral("a\r\n"));
        // Qt cannot name the file to remove it with the test's directory.
        std::filesystem::remove(name);
    }

    // A sparse file of 2 GiB takes no room on the disk, but more memory than the limit leaves.
    void aFileTooLargeForTheMemoryEndsTheCommandWithAMessage()
    {
        if (underAddressSanitizer)
            QSKIP("AddressSanitizer cannot run under a limit on the address space");
        const QString path = lyric(QStringLiteral("big.lrc"), "[00:01]a\r\n");
        load(path);
        convert();
        QCOMPARE(text("Text2"), QStringLiteral("a\r\n"));
        // Grows the file to 2 x 2^30 = 2147483648 bytes after a good load and conversion, so that
        // the button is enabled and there is an old result for the load to clear.
        std::filesystem::resize_file(filePath(path), std::uintmax_t {2} << 30);

        long pages = 0;
        // The first number in statm is the size of the process's whole address space, counted in
        // pages.
        std::ifstream("/proc/self/statm") >> pages;
        rlimit previous {};
        QCOMPARE(::getrlimit(RLIMIT_AS, &previous), 0);
        // The address space in use now plus 512 MiB, which leaves room for ordinary work but not
        // for 2 GiB. With 100000 pages of 4096 bytes that is 409600000 + 536870912 = 946470912
        // bytes. The hard limit is kept as it was, because an ordinary process that lowers it
        // cannot raise it again.
        const rlimit limited {static_cast<rlim_t>(pages) * static_cast<rlim_t>(::getpagesize()) +
                                  (rlim_t {512} << 20),
                              previous.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_AS, &limited), 0);
        convert();
        // Kept aside to be checked later. From here until the old limit is back there is no
        // QCOMPARE or QVERIFY: a failing one would return at once and leave the limit in force for
        // the tests that follow.
        const std::vector<Message> afterConvert = ui->messages();
        load(path);
        ::setrlimit(RLIMIT_AS, &previous);

        QCOMPARE(ui->messages().size(), std::size_t(2));
        QCOMPARE(afterConvert.front(),
                 (Message {QStringLiteral("无法转换歌词文件“%1”：内存不足").arg(path),
                           QStringLiteral("错误"), Icon::critical}));
        QCOMPARE(ui->messages().back(),
                 (Message {QStringLiteral("无法加载歌词文件“%1”：内存不足").arg(path),
                           QStringLiteral("错误"), Icon::critical}));
        // Empty because a load resets before it reads: the old result is gone although no new text
        // could be loaded.
        QCOMPARE(text("Text2"), QString());
        QVERIFY(!enabled("Command3"));
    }
};

// Provides the main function, which creates the application object and runs the test slots. The
// class is defined in a source file and not in a header, so the code that moc generates for it has
// to be included below.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
