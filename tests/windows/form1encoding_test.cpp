// The code page of the loaded lyric file in the main window: the preview pane's tooltip, its
// submenu "编码", and the message about bytes that did not decode.

#include "tests/support/codepages.h"
#include "tests/support/naturallyrics.h"
#include "tests/support/scripteduserinterface.h"
#include "tests/support/windowfixture.h"
#include "windows/form1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

using namespace quillamy::test;
using quillamy::desktop::Message;
using quillamy::windows::TextPane;

namespace {

// fromStdString takes the length from the string itself, so the zero bytes of a UTF-16LE text stay
// in; a conversion from a plain char pointer would stop at the first of them.
QByteArray lyricIn(const char *codePage, std::u16string_view lyric)
{
    return QByteArray::fromStdString(encodeIn(codePage, lyric));
}

} // namespace

// The tests drive the real form through its controls: load() clicks Command1, choice() triggers an
// entry of the submenu and convert() clicks Command2. What came of it is read from the tooltip and
// text of Text1, from the text of Text2, and from the messages that the scripted user interface
// has collected since the form opened.
class Form1EncodingTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    void load(const QString &path)
    {
        // The answer has to be queued before the click, because the file is asked for while the
        // click is handled; the tests look at the panes as soon as this method returns.
        ui->openAnswers.push_back(answer(path));
        QTest::mouseClick(control(form.get(), "Command1"), Qt::LeftButton);
    }
    void convert() { QTest::mouseClick(control(form.get(), "Command2"), Qt::LeftButton); }
    TextPane *text1() const { return pane(form.get(), "Text1"); }
    QMenu *encodingMenu() const { return control<QMenu>(form.get(), "encodingMenu"); }
    // Finds an entry by its exact caption. qFatal ends the program when there is none, so callers
    // use the pointer without a null check.
    QAction *choice(const QString &caption) const
    {
        for (QAction *action : encodingMenu()->actions()) {
            if (action->text() == caption)
                return action;
        }
        qFatal("no code page %s in the menu", qPrintable(caption));
    }
    // Joins caption and text as "caption: text", so that one comparison covers the number of
    // messages, their order and both strings. The icon is left out.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message &message : ui->messages())
            texts << message.caption + QStringLiteral(": ") + message.text;
        return texts;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so a row does
    // not see the tooltip, choice or messages of the row before.
    void init()
    {
        QVERIFY(directory.isValid());
        // Has to precede openForm(), so that a form looking up its options finds the test's own
        // directory and not the configuration of whoever runs the test.
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        QVERIFY(openForm());
    }

    // Qt Test calls this after a failed test too, so a check that returns early does not leave its
    // form open for the next test.
    void cleanup() { closeForm(); }

    // Qt Test pairs this with the function of the same name without "_data" and runs that once per
    // row. The column names and types must match the QFETCH lines there.
    void tooltipNamesTheDetectedCodePage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("line");
        QTest::newRow("GB18030") << lyricIn("GB18030", simplifiedLyric)
                                 << "编码：GB18030（自动识别）"
                                 << "你问我爱你有多深，我爱你有几分";
        QTest::newRow("Big5") << lyricIn("Big5", traditionalLyric) << "编码：Big5（自动识别）"
                              << "你問我愛你有多深，我愛你有幾分";
        QTest::newRow("Shift_JIS")
            << lyricIn("Shift_JIS", japaneseLyric) << "编码：Shift_JIS（自动识别）"
            << "上を向いて歩こう、涙がこぼれないように";
        // The same lyric and expected line as in the Shift_JIS row: the bytes alone make the
        // difference, so the tooltip has to come from them. The Korean lyric is used twice in the
        // same way, in EUC-KR and in UTF-8.
        QTest::newRow("EUC-JP") << lyricIn("EUC-JP", japaneseLyric) << "编码：EUC-JP（自动识别）"
                                << "上を向いて歩こう、涙がこぼれないように";
        QTest::newRow("EUC-KR") << lyricIn("EUC-KR", koreanLyric) << "编码：EUC-KR（自动识别）"
                                << "아리랑 아리랑 아라리요, 아리랑 고개로 넘어간다";
        QTest::newRow("UTF-8") << lyricIn("UTF-8", koreanLyric) << "编码：UTF-8（自动识别）"
                               << "아리랑 아리랑 아라리요, 아리랑 고개로 넘어간다";
        QTest::newRow("UTF-16LE") << lyricIn("UTF-16LE", simplifiedLyric)
                                  << "编码：UTF-16LE（自动识别）"
                                  << "你问我爱你有多深，我爱你有几分";
    }

    void tooltipNamesTheDetectedCodePage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tooltip);
        QFETCH(QString, line);
        // The form is new for this row, so a tooltip found after the load comes from that load.
        QVERIFY(text1()->toolTip().isEmpty());
        load(writeLyric(QStringLiteral("song.lrc"), bytes));
        QCOMPARE(text1()->toolTip(), tooltip);
        QVERIFY2(text1()->text().contains(line), qPrintable(text1()->text()));
        // Text that decodes whole gives the user nothing to answer; a message here would mean that
        // detection chose a code page the bytes do not fit.
        QVERIFY(ui->messages().empty());
    }

    void previewPaneAloneHasTheEncodingSubmenu()
    {
        const QStringList codePages {QStringLiteral("自动识别"),
                                     QStringLiteral("-"),
                                     QStringLiteral("简体 GB18030"),
                                     QStringLiteral("繁体 Big5"),
                                     QStringLiteral("繁体 Big5-HKSCS"),
                                     QStringLiteral("日文 Shift_JIS"),
                                     QStringLiteral("日文 EUC-JP"),
                                     QStringLiteral("韩文 EUC-KR"),
                                     QStringLiteral("UTF-8"),
                                     QStringLiteral("UTF-16LE"),
                                     QStringLiteral("UTF-16BE"),
                                     QStringLiteral("韩文 UHC (CP949)"),
                                     QStringLiteral("西欧 Windows-1252"),
                                     QStringLiteral("西里尔 Windows-1251"),
                                     QStringLiteral("中欧 Windows-1250")};
        QStringList submenu;
        // contextMenuOf returns the entries of the pane's menu and puts those of the named submenu
        // into its last argument. A separator reads "-" and an entry that opens a submenu ends in
        // ">".
        const QStringList preview =
            contextMenuOf(form.get(), "Text1", QStringLiteral("编码"), &submenu);
        // Compares the last three entries alone, which leaves the entries above them free to
        // differ.
        QCOMPARE(preview.mid(preview.size() - 3),
                 (QStringList {QStringLiteral("-"), QStringLiteral("编码>"),
                               QStringLiteral("修正常见的时间标记错误")}));
        // The whole list is compared in order, so a code page added to the submenu, or moved in
        // it, needs the same change in codePages.
        QCOMPARE(submenu, codePages);
        // Nothing to read again before a file is loaded.
        QVERIFY(!encodingMenu()->isEnabled());
        QVERIFY(!contextMenuOf(form.get(), "Text2").contains(QStringLiteral("编码>")));

        load(writeLyric(QStringLiteral("song.lrc"), lyricIn("Big5", traditionalLyric)));
        QVERIFY(encodingMenu()->isEnabled());
        QVERIFY(choice(QStringLiteral("自动识别"))->isChecked());
    }

    void chosenCodePageReadsTheFileAgainAndTheConversionUsesIt()
    {
        // A short Korean line has too few bytes for detection to tell it from GB18030.
        const QString path =
            writeLyric(QStringLiteral("kr.lrc"), lyricIn("EUC-KR", koreanShortLine));
        const QString line = QStringLiteral("사랑해요 당신을");
        load(path);
        // Fixes the wrong guess first. If detection ever read this line as Korean, the choice
        // below would prove nothing, and the test would need another line.
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：GB18030（自动识别）"));
        QVERIFY(!text1()->text().contains(line));

        choice(QStringLiteral("韩文 EUC-KR"))->trigger();
        // The words "（自动识别）" are gone because the user, not detection, now decides the code page.
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：EUC-KR"));
        QVERIFY2(text1()->text().contains(line), qPrintable(text1()->text()));
        QVERIFY(choice(QStringLiteral("韩文 EUC-KR"))->isChecked());
        QVERIFY(!choice(QStringLiteral("自动识别"))->isChecked());
        convert();
        // The result holds exactly this line, which shows that the conversion works on the text
        // read again and not on the GB18030 reading of the load.
        QCOMPARE(lines(pane(form.get(), "Text2")->text()), (QStringList {line}));

        // Another code page, and back to what the bytes show.
        choice(QStringLiteral("繁体 Big5"))->trigger();
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：Big5"));
        convert();
        // Big5 was chosen after a conversion that had the right text. The Korean line must be
        // gone, or Command2 would still be using the earlier reading.
        QVERIFY(!pane(form.get(), "Text2")->text().contains(line));
        choice(QStringLiteral("自动识别"))->trigger();
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：GB18030（自动识别）"));

        // A new load starts from what the bytes show, whatever was chosen before.
        choice(QStringLiteral("韩文 EUC-KR"))->trigger();
        // Loads the same path while EUC-KR is still chosen, so a choice carried over from the
        // previous load would show in the tooltip and in the checked entry.
        load(path);
        QVERIFY(choice(QStringLiteral("自动识别"))->isChecked());
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：GB18030（自动识别）"));
        convert();
        QVERIFY(!pane(form.get(), "Text2")->text().contains(line));
        // Covers the test so far: neither the wrong readings nor the repeated load may have told
        // the user anything.
        QCOMPARE(messageTexts(), QStringList());

        // A Hong Kong file is read in Big5-HKSCS, which the characters of its supplement tell.
        load(writeLyric(QStringLiteral("hk.lrc"), lyricIn("Big5-HKSCS", hongKongLyric)));
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：Big5-HKSCS（自动识别）"));
        QVERIFY(text1()->text().contains(QStringLiteral("我哋啲嘢冇人知，佢咗去邊度嘅")));
    }

    void undecodableBytesAreNamedOnceAfterTheLoad()
    {
        // One stray byte within the third line of a UTF-8 file.
        QByteArray bytes = lyricIn("UTF-8", simplifiedLyric);
        // "[00:01.00]" is 10 bytes long, so the stray byte lands directly behind the tag and
        // leaves the tag itself whole. The byte 0xFF occurs nowhere in valid UTF-8, so it cannot
        // join with its neighbours to form a character.
        bytes.insert(bytes.indexOf("[00:01.00]") + 10, '\xFF');
        // The message waits for the user with the file ready for conversion.
        ui->whileMessage = [this](const Message &) {
            // Runs while the message is up. On failure QVERIFY returns from the lambda alone, but
            // the test is still recorded as failed.
            QVERIFY(control(form.get(), "Command2")->isEnabled());
        };
        load(writeLyric(QStringLiteral("stray.lrc"), bytes));
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：UTF-8（自动识别）"));
        QVERIFY(text1()->text().contains(QStringLiteral("\uFFFD你问我爱你")));
        // The whole wording is compared: the code page used, the number of faults, the line of the
        // first one, and where another code page can be chosen.
        QCOMPARE(messageTexts(),
                 QStringList {QStringLiteral("编码: 歌词文件按 UTF-8 读取时有 1 "
                                             "处字节无法解码，已换成“\uFFFD”，第一处在文件的第 3 "
                                             "行。可在左侧窗格的右键菜单“编码”中另选编码。")});
        convert();
        // Still the one message from the load: converting the same reading does not tell its fault
        // again.
        QCOMPARE(ui->messages().size(), std::size_t {1});
        QVERIFY(pane(form.get(), "Text2")->text().contains(QStringLiteral("\uFFFD你问我爱你")));

        // Read again in a code page of the user's choosing, the faults of that reading are told.
        choice(QStringLiteral("韩文 EUC-KR"))->trigger();
        QCOMPARE(ui->messages().size(), std::size_t {2});
        QVERIFY(ui->messages().back().text.contains(QStringLiteral("按 EUC-KR 读取时")));
    }

    void tooltipNamesTheKoreanAndEuropeanCodePages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("line");
        // The encoder and the window use different names for this code page: windows-949-2000
        // here, CP949 in the tooltip. The syllable 똠 in the expected line exists in CP949 but not
        // in EUC-KR, which separates the two.
        QTest::newRow("CP949") << lyricIn("windows-949-2000", koreanSentences)
                               << "编码：CP949（自动识别）"
                               << "오늘 저녁에는 똠얌꿍을 먹으러 가자";
        // The curly apostrophe ’ is the single byte 0x92 in Windows-1252, so the expected line
        // also shows that this byte is decoded as punctuation.
        QTest::newRow("Windows-1252")
            << lyricIn("windows-1252", englishSentences) << "编码：Windows-1252（自动识别）"
            << "I don’t know why you’re leaving tonight";
        QTest::newRow("Windows-1251")
            << lyricIn("windows-1251", russianSentences) << "编码：Windows-1251（自动识别）"
            << "Я жду тебя у старого моста";
        QTest::newRow("Windows-1250")
            << lyricIn("windows-1250", polishSentences) << "编码：Windows-1250（自动识别）"
            << "Czekam na ciebie przy starym moście";
    }

    void tooltipNamesTheKoreanAndEuropeanCodePages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tooltip);
        QFETCH(QString, line);
        load(writeLyric(QStringLiteral("song.lrc"), bytes));
        QCOMPARE(text1()->toolTip(), tooltip);
        QVERIFY2(text1()->text().contains(line), qPrintable(text1()->text()));
        QVERIFY(ui->messages().empty());
    }

    void theNewCodePagesOfTheSubmenuReadTheFileAgain()
    {
        // Western text that detection reads as GB18030, having too few accents to tell.
        const QString path = writeLyric(QStringLiteral("café.lrc"),
                                        lyricIn("windows-1252", u"[00:01.00]Café Noël\n"));
        load(path);
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：GB18030（自动识别）"));
        choice(QStringLiteral("西欧 Windows-1252"))->trigger();
        QCOMPARE(text1()->toolTip(), QStringLiteral("编码：Windows-1252"));
        QVERIFY2(text1()->text().contains(QStringLiteral("Café Noël")),
                 qPrintable(text1()->text()));
        // Checks the result pane as well, since a right preview alone would not show that the
        // conversion took the chosen reading.
        convert();
        QVERIFY(pane(form.get(), "Text2")->text().contains(QStringLiteral("Café Noël")));
    }

    void theCloseCodePageStandsOutInTheSubmenu()
    {
        const auto bold = [this](const QString &caption) { return choice(caption)->font().bold(); };
        load(writeLyric(QStringLiteral("kr.lrc"), lyricIn("EUC-KR", koreanShortLine)));
        // The mark is for the other code page that could also fit, not for the one in use: the
        // file is read as GB18030, which stays plain below, while EUC-KR is bold.
        QVERIFY(bold(QStringLiteral("韩文 EUC-KR")));
        QVERIFY(!choice(QStringLiteral("韩文 EUC-KR"))->toolTip().isEmpty());
        QVERIFY(!bold(QStringLiteral("繁体 Big5")));
        QVERIFY(!bold(QStringLiteral("简体 GB18030")));
        // A QMenu does not show the tooltips of its actions unless this property is on, so the
        // explanation on the marked entry depends on it.
        QVERIFY(encodingMenu()->toolTipsVisible());
        // The mark stays while the user tries the code pages.
        choice(QStringLiteral("韩文 EUC-KR"))->trigger();
        QVERIFY(bold(QStringLiteral("韩文 EUC-KR")));

        // A file that only one code page reads marks none.
        load(writeLyric(QStringLiteral("big5.lrc"), lyricIn("Big5", traditionalLyric)));
        for (QAction *action : encodingMenu()->actions())
            QVERIFY2(!action->font().bold(), qPrintable(action->text()));
        // Switched off again together with the marks: the property follows the file loaded last.
        QVERIFY(!encodingMenu()->toolTipsVisible());
    }

    void aFileGoneSinceTheLoadIsToldWhenReadAgain()
    {
        const QString path =
            writeLyric(QStringLiteral("gone.lrc"), lyricIn("Big5", traditionalLyric));
        load(path);
        QVERIFY(QFile::remove(path));
        // The file was already read as Big5, and the choice still goes back to the disk; that is
        // how its removal comes to light.
        choice(QStringLiteral("繁体 Big5"))->trigger();
        QCOMPARE(ui->messages().size(), std::size_t {1});
        QVERIFY(ui->messages().front().text.startsWith(QStringLiteral("无法读取歌词文件")));
        // The failed reading leaves the preview as it was, so the user keeps the text of the last
        // good one.
        QVERIFY(text1()->text().contains(QStringLiteral("你問我愛你")));
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The .moc file has to be
// included because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Form1EncodingTest)
#include "form1encoding_test.moc"
