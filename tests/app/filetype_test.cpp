// The lyric file type that the desktop program installs, read by Qt's own file type database from
// the shared-mime-info XML beside the system's database.

#include <QMimeDatabase>
#include <QMimeType>
#include <QTest>

// Asks Qt's MIME database about the lyric type, first for its definition and then for what it
// recognises in a table of names and contents. A row with a name is looked up by name and content
// together, a row without one by content alone.
class FileTypeTest : public QObject
{
    Q_OBJECT

private slots:
    void isAKindOfPlainTextNamedSongLyrics()
    {
        const QMimeType type = QMimeDatabase().mimeTypeForName(QStringLiteral("text/x-lrc"));
        // Checked first, so that a definition the database did not find fails here and not in the
        // comparisons that follow.
        QVERIFY(type.isValid());
        QVERIFY(type.inherits(QStringLiteral("text/plain")));
        QCOMPARE(type.globPatterns(), QStringList {QStringLiteral("*.lrc")});
        QCOMPARE(type.comment(), QStringLiteral("Song lyrics"));
    }

    void recognisesALyricFileByNameOrByItsFirstTag_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("type");
        const QString lyrics = QStringLiteral("text/x-lrc");
        const QString text = QStringLiteral("text/plain");
        // The content holds no tag, so the name alone has to decide. The next row does the same
        // with capitals and no content at all.
        QTest::newRow("name") << QStringLiteral("晴天.lrc") << QByteArray("hello\n") << lyrics;
        QTest::newRow("name in capitals") << QStringLiteral("A.LRC") << QByteArray() << lyrics;
        QTest::newRow("time tag") << QString() << QByteArray("[00:00.00]晚风\r\n") << lyrics;
        QTest::newRow("later time tag") << QString() << QByteArray("[59:12.5]x") << lyrics;
        QTest::newRow("artist tag") << QString() << QByteArray("[ar:林小舟]\n") << lyrics;
        QTest::newRow("title tag") << QString() << QByteArray("[ti:晚风里的灯]\n") << lyrics;
        // From here the content looks close to lyrics but is plain text: an album tag is not
        // enough, the letter O breaks a time, and a time tag must stand at the very start.
        QTest::newRow("album tag only") << QString() << QByteArray("[al:纸船]\n") << text;
        QTest::newRow("letter in the time") << QString() << QByteArray("[0O:38.00]x") << text;
        QTest::newRow("time tag later on") << QString() << QByteArray("x[00:50.00]") << text;
        QTest::newRow("plain text") << QString() << QByteArray("晚风吹过小巷\n") << text;
        // The content alone would be lyrics, as the artist row shows, but the ".txt" name takes
        // precedence.
        QTest::newRow("text file name wins")
            << QStringLiteral("a.txt") << QByteArray("[ar:x]\n") << text;
    }
    void recognisesALyricFileByNameOrByItsFirstTag()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, type);
        const QMimeDatabase database;
        // Passing an empty name on to the combined lookup would test something else, so rows
        // without a name use the lookup by content.
        const QMimeType found = name.isEmpty() ? database.mimeTypeForData(content)
                                               : database.mimeTypeForFileNameAndData(name, content);
        QCOMPARE(found.name(), type);
    }
};

QTEST_GUILESS_MAIN(FileTypeTest)
#include "filetype_test.moc"
