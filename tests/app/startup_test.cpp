// What the desktop program takes from its command line: the lyric file to load at start.

#include "app/startup.h"
#include "platform/desktop/paths.h"

#include <QDir>
#include <QTest>

#include <filesystem>
#include <string>
#include <utility>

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
        const std::optional<std::filesystem::path> path = app::startLyric(arguments);
        QCOMPARE(path ? desktop::qtPath(*path) : QStringLiteral("(nothing)"), loaded);
    }

    void aNameThatIsNoUtf8KeepsItsBytes()
    {
        // The program reads its arguments as qtPath shows them; the path it loads holds the bytes
        // that the system gave.
        const std::filesystem::path given("/lyrics/caf\xE9.lrc");
        const std::optional<std::filesystem::path> path =
            app::startLyric({QStringLiteral("quillamy"), desktop::qtPath(given)});
        QVERIFY(path.has_value());
        QCOMPARE(QByteArray::fromStdString(path->native()), QByteArray("/lyrics/caf\xE9.lrc"));

        // A relative name is taken from the working folder on, its bytes whole, and cleaned as
        // before of "." and "..".
        const std::string current = std::filesystem::current_path().native();
        for (const auto &[relative, absolute] : {std::pair {"caf\xE9.lrc", "/caf\xE9.lrc"},
                                                 {"./sub/../\xB8\xE8.lrc", "/\xB8\xE8.lrc"}}) {
            const std::optional<std::filesystem::path> made = app::startLyric(
                {QStringLiteral("quillamy"), desktop::qtPath(std::filesystem::path(relative))});
            QVERIFY(made.has_value());
            QCOMPARE(QByteArray::fromStdString(made->native()),
                     QByteArray::fromStdString(current + absolute));
        }
    }
};

QTEST_MAIN(StartupTest)

#include "startup_test.moc"
