// What the desktop program takes from its command line: the lyric file to load at start.

#include "app/startup.h"

#include <QDir>
#include <QTest>

using namespace quillamy;

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void theStartArgumentNamesAFileToLoad_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("none") << QStringList {"quillamy"} << QStringLiteral("(nothing)");
        QTest::newRow("absolute") << QStringList {"quillamy", "/歌词/a.lrc"}
                                  << QStringLiteral("/歌词/a.lrc");
        QTest::newRow("relative") << QStringList {"quillamy", "b.lrc"}
                                  << QDir::current().filePath(QStringLiteral("b.lrc"));
        QTest::newRow("empty") << QStringList {"quillamy", ""} << QString();
    }
    void theStartArgumentNamesAFileToLoad()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, loaded);
        const std::optional<QString> path = app::startLyric(arguments);
        QCOMPARE(path.value_or(QStringLiteral("(nothing)")), loaded);
    }
};

QTEST_MAIN(StartupTest)

#include "startup_test.moc"
