// The main window as a user meets it: the control table's colours in the pixels drawn, Enter on
// the focused button, the open dialog's start folder, the credit label's late verdict, the close
// that a title bar gives, and the panes as assistive technology sees them.

#include "platform/desktop/paths.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QAccessible>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace quillamy::test;
using quillamy::desktop::Icon;
using quillamy::desktop::Message;

namespace {

const QColor white(255, 255, 255);
const QColor purple(192, 0, 192);
const QColor red(255, 0, 0);
const QColor orange(255, 128, 0);
const QColor green(0, 255, 0);
const QColor pink(255, 128, 255);
const QColor black(0, 0, 0);

// The window as it is drawn, one image pixel to a window pixel.
QImage drawn(QWidget *window)
{
    QCoreApplication::processEvents();
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image.scaled(window->size());
}

// The colour drawn at `offset` inside `widget`, counted from its top left corner, or from its
// right or bottom edge for a negative coordinate.
QColor pixel(QWidget *window, const QImage &image, QWidget *widget, QPoint offset)
{
    const int x = offset.x() >= 0 ? offset.x() : widget->width() + offset.x();
    const int y = offset.y() >= 0 ? offset.y() : widget->height() + offset.y();
    return image.pixelColor(widget->mapTo(window, QPoint(x, y)));
}

// The face of a button away from its caption: near each of its corners, inside the frame.
const QPoint faceSpots[] = {{4, 4}, {-5, 4}, {4, -5}, {-5, -5}};

QString described(QColor colour)
{
    return QStringLiteral("(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace

class Form1HabitsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    QPushButton *button(const char *name) const { return control(form.get(), name); }
    void load(const QString &path)
    {
        ui->openAnswers.push_back(answer(path));
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
    }
    void convert() { QTest::mouseClick(button("Command2"), Qt::LeftButton); }
    void checkFace(QWidget *window, QWidget *widget, QColor colour)
    {
        const QImage image = drawn(window);
        for (const QPoint spot : faceSpots) {
            const QColor shown = pixel(window, image, widget, spot);
            QVERIFY2(shown == colour,
                     qPrintable(QStringLiteral("%1 at (%2,%3): %4, not %5")
                                    .arg(widget->objectName())
                                    .arg(spot.x())
                                    .arg(spot.y())
                                    .arg(described(shown), described(colour))));
        }
    }
    // A folder of the test's own with a lyric file in it; gives the file's path.
    QString lyricIn(const QString &folder)
    {
        return writeLyric(folder + QStringLiteral("/song.lrc"), "[00:01]a\r\n");
    }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        QVERIFY(openForm());
    }

    void cleanup()
    {
        closeForm();
        QVERIFY(shownProblemWindow() == nullptr);
    }

    void buttonFacesAreFlatInTheirTableColours()
    {
        load(writeLyric(QStringLiteral("bad.lrc"), badLyric(1)));
        convert();
        QWidget *problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        checkFace(problemWindow, control(problemWindow, "Command1"), pink);
        control(problemWindow, "Command1")->click();

        checkFace(form.get(), button("Command3"), white);
        checkFace(form.get(), button("Command4"), red);
        checkFace(form.get(), button("Command5"), orange);
        // Under the pointer the generate button turns purple, and white again off it.
        QWidget *command3 = button("Command3");
        QTest::mouseMove(form->windowHandle(),
                         command3->mapTo(form.get(), command3->rect().center()));
        checkFace(form.get(), command3, purple);
        QTest::mouseMove(form->windowHandle(), QPoint(8, 300));
        checkFace(form.get(), command3, white);
    }

    void theOptionButtonsAreGreen()
    {
        const QImage image = drawn(form.get());
        for (const char *name : {"Option1", "Option2", "Option3", "Option4"}) {
            QWidget *option = control<QRadioButton>(form.get(), name);
            // Above and below the caption and the indicator, and at the right end.
            for (const QPoint spot :
                 {QPoint(0, 0), QPoint(-1, 0), QPoint(-1, -1), QPoint(30, 0), QPoint(30, -1)}) {
                const QColor shown = pixel(form.get(), image, option, spot);
                QVERIFY2(shown == green,
                         qPrintable(QStringLiteral("%1 at (%2,%3): %4")
                                        .arg(QString::fromLatin1(name))
                                        .arg(spot.x())
                                        .arg(spot.y())
                                        .arg(described(shown))));
            }
        }
    }

    void theFocusedButtonHasAFrameAndAPressedOneASunkenFace()
    {
        QPushButton *command4 = button("Command4");
        const QColor restingFrame = pixel(form.get(), drawn(form.get()), command4, {0, 0});
        QVERIFY2(restingFrame != black, qPrintable(described(restingFrame)));

        command4->setFocus(Qt::TabFocusReason);
        const QImage focused = drawn(form.get());
        for (const QPoint spot : {QPoint(0, 0), QPoint(1, 1), QPoint(-1, -1), QPoint(-2, -2)})
            QCOMPARE(pixel(form.get(), focused, command4, spot), black);
        checkFace(form.get(), command4, red);

        command4->setDown(true);
        const QColor pressed = pixel(form.get(), drawn(form.get()), command4, {4, 4});
        command4->setDown(false);
        QVERIFY2(pressed != red && pressed.red() > 0 && pressed.green() == 0,
                 qPrintable(described(pressed)));
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const auto press = [&](QWidget *target) {
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        // The window has no default button: with a pane focused, the key presses nothing.
        for (QPushButton *each : form->findChildren<QPushButton *>())
            QVERIFY2(!each->isDefault(), qPrintable(each->objectName()));
        press(pane(form.get(), "Text1"));
        QVERIFY(ui->requests.empty());

        QPushButton *command1 = button("Command1");
        command1->setFocus(Qt::TabFocusReason);
        press(command1);
        QCOMPARE(ui->requestsOf(Request::Kind::openFile).size(), std::size_t(1));
        QVERIFY(!form->generator().settings().readDefaultDir());

        // So does the problem window's OK button.
        load(writeLyric(QStringLiteral("bad.lrc"), badLyric(1)));
        convert();
        QPointer<QWidget> problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        QPushButton *ok = control(problemWindow, "Command1");
        ok->setFocus(Qt::TabFocusReason);
        press(ok);
        QVERIFY(shownProblemWindow() == nullptr);
    }

    void theOpenDialogStartsInTheFolderOfTheLastLyricFile()
    {
        const QString first = QDir(directory.path()).filePath(QStringLiteral("第一"));
        const QString second = QDir(directory.path()).filePath(QStringLiteral("second folder"));
        const auto starts = [this] {
            std::vector<QString> found;
            for (const Request &request : ui->requestsOf(Request::Kind::openFile))
                found.push_back(request.startDirectory);
            return found;
        };

        // The first load of all starts where the desktop likes.
        load(lyricIn(first));
        load(lyricIn(second));
        ui->openAnswers.push_back(std::nullopt);
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QCOMPARE(starts(), (std::vector<QString> {QString(), first, second}));
        QCOMPARE(shownPath(form->lyricFolder()), second);

        // A file that cannot be loaded leaves the folder as it was.
        load(QDir(directory.path()).filePath(QStringLiteral("gone/none.lrc")));
        QCOMPARE(shownPath(form->lyricFolder()), second);

        // The next session starts there too; the settings file is not touched.
        const quillamy::output::SettingsFile stored = settings();
        QCOMPARE(readBytes(stored.lyricFolderPath()),
                 std::string((second + QStringLiteral("\r\n")).toUtf8().constData()));
        QVERIFY(!QFileInfo::exists(quillamy::desktop::qtPath(stored.path())));
        QVERIFY(reopenForm());
        QCOMPARE(shownPath(form->lyricFolder()), second);
        load(lyricIn(first));
        QCOMPARE(ui->requestsOf(Request::Kind::openFile).front().startDirectory, second);

        // A stored folder that has gone since is not offered.
        QVERIFY(QDir(first).removeRecursively());
        QVERIFY(reopenForm());
        QCOMPARE(shownPath(form->lyricFolder()), QString());
        ui->openAnswers.push_back(std::nullopt);
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QCOMPARE(ui->requestsOf(Request::Kind::openFile).front().startDirectory, QString());
    }

    void theCreditLabelsVerdictComesLaterAndNamesThePage()
    {
        ui->urlsWait = true;
        ui->urlsOpen = false;
        QTest::mouseClick(control<QLabel>(form.get(), "Label2"), Qt::LeftButton);
        QCOMPARE(ui->requestsOf(Request::Kind::url).size(), std::size_t(1));
        // The window goes on while the opener works.
        QVERIFY(ui->messages().empty());
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        QVERIFY(button("Command2")->isEnabled());

        QCOMPARE(ui->answerUrls(), std::size_t(1));
        const QString page = quillamy::windows::makerPage();
        QCOMPARE(
            ui->messages(),
            (std::vector<Message> {
                {QStringLiteral("无法打开网页“%1”：没有找到能打开它的程序（xdg-open 退出状态 3）")
                     .arg(page),
                 QStringLiteral("错误"), Icon::critical}}));

        // A page that opens says nothing.
        ui->urlsOpen = true;
        QTest::mouseClick(control<QLabel>(form.get(), "Label2"), Qt::LeftButton);
        QCOMPARE(ui->answerUrls(), std::size_t(1));
        QCOMPARE(ui->messages().size(), std::size_t(1));
    }

    void theFoldersVerdictNamesTheFolder()
    {
        const QString folder = QDir(directory.path()).filePath(QStringLiteral("输出"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(settings().writeDefaultDir(quillamy::desktop::u16View(folder)));
        ui->urlsWait = true;
        ui->urlsOpen = false;
        ui->urlFailure = QStringLiteral("xdg-open 意外终止");
        load(writeLyric(QStringLiteral("song.lrc"), "[00:01]a\r\n"));
        convert();
        QWidget *command3 = button("Command3");
        QTest::mouseMove(form->windowHandle(),
                         command3->mapTo(form.get(), command3->rect().center()));
        QTest::mouseClick(control<QLabel>(form.get(), "Label1"), Qt::LeftButton);
        QCOMPARE(ui->requestsOf(Request::Kind::url).back().detail,
                 QUrl::fromLocalFile(folder).toString());
        QVERIFY(ui->messages().empty());
        QCOMPARE(ui->answerUrls(), std::size_t(1));
        QCOMPARE(ui->messages(),
                 (std::vector<Message> {
                     {QStringLiteral("无法打开目录：\n%1\n原因：xdg-open 意外终止").arg(folder),
                      QStringLiteral("错误"), Icon::critical}}));
    }

    void closingTheWindowEndsTheProgramAsTheExitButtonDoes()
    {
        // A window manager that shows a close button closes the window with it: the problem
        // window goes too, and with the last window the program ends.
        load(writeLyric(QStringLiteral("bad.lrc"), badLyric(2)));
        convert();
        QPointer<QWidget> problemWindow = shownProblemWindow();
        QVERIFY(problemWindow != nullptr);
        QSignalSpy lastWindow(qApp, &QGuiApplication::lastWindowClosed);
        // The program's own event loop, ended by closing the window as a title bar's close
        // button does; only a program still running after a long wait ends it with 1.
        QTimer::singleShot(0, form.get(), [this] { form->windowHandle()->close(); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(60000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(problemWindow == nullptr);
        QVERIFY(!form->isVisible());
        QCOMPARE(lastWindow.count(), 1);
        // The window stays a normal one, in the task bar and in Alt+Tab, so that a window
        // manager's minimise can be undone.
        const Qt::WindowFlags flags = form->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::BypassWindowManagerHint));
    }

    void thePreviewIsReadable()
    {
        const QFont font = pane(form.get(), "Text1")->font();
        const QString used = QFontInfo(font).family();
        if (used == QStringLiteral("SimSun") || used == QStringLiteral("宋体")) {
            QCOMPARE(font.family(), QStringLiteral("宋体"));
            return;
        }
        // Without 宋体 its letters come from a monospaced screen font, its Chinese from its
        // substitute, at its size.
        QCOMPARE(used, QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(font.families().back(), QStringLiteral("宋体"));
        QCOMPARE(font.pointSizeF(), 9.0);
        QCOMPARE(font.hintingPreference(), QFont::PreferFullHinting);
    }

    void thePanesShowTheirTextToAssistiveTechnology()
    {
        load(writeLyric(QStringLiteral("song.lrc"), "[ti:歌]\r\n[00:01]a\r\n"));
        for (const char *name : {"Text1", "Text2"}) {
            QAccessibleInterface *shown =
                QAccessible::queryAccessibleInterface(pane(form.get(), name));
            QVERIFY(shown != nullptr);
            QVERIFY(shown->textInterface() != nullptr);
            QCOMPARE(shown->role(), QAccessible::EditableText);
            QVERIFY(shown->state().readOnly);
        }
        QAccessibleTextInterface *text1 =
            QAccessible::queryAccessibleInterface(pane(form.get(), "Text1"))->textInterface();
        const QString preview = pane(form.get(), "Text1")->text();
        QCOMPARE(text1->characterCount(), preview.size());
        QCOMPARE(text1->text(0, text1->characterCount()), preview);
    }
};

QTEST_MAIN(Form1HabitsTest)
#include "form1habits_test.moc"
