// The main window's load and convert commands on the large lyric file, through the real Form1 on
// the offscreen platform, and the problem window opened with the most problems a conversion
// counts, beside the engine's own conversion of the large file in the same run. Prints each
// one's time as a multiple of the engine's.

#include "bench/collector.h"
#include "bench/largelyric.h"
#include "conversion/workspace.h"
#include "output/settingsfile.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/userinterface.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"
#include "road/reading.h"
#include "road/shaping.h"
#include "windows/form1.h"
#include "windows/widgets/textpane.h"
#include "windows/wrongfrm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace quillamy;

// The open dialog always answers with the large file; messages return at once.
class BenchUserInterface final : public desktop::UserInterface
{
public:
    std::filesystem::path lyric;

    std::optional<std::filesystem::path> askOpenFile(QWidget *, const std::filesystem::path &,
                                                     const QStringList &) override
    {
        return lyric;
    }
    std::optional<std::filesystem::path> askSaveFile(QWidget *,
                                                     const std::filesystem::path &) override
    {
        return std::nullopt;
    }
    std::optional<desktop::SaveAnswer> askSaveFileOfType(QWidget *, const std::filesystem::path &,
                                                         const QStringList &) override
    {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> askDirectory(QWidget *,
                                                      const std::filesystem::path &) override
    {
        return std::nullopt;
    }
    void showMessage(QWidget *, const desktop::Message &) override { }
    void openUrl(QWidget *, const QUrl &, desktop::Opened done) override { done({}); }
};

struct Bench
{
    QTemporaryDir directory;
    BenchUserInterface userInterface;
    std::unique_ptr<windows::Form1> form1;
    std::string bytes;
    // A conversion that logged 32,767 problems, one for every body line.
    conversion::Workspace problems;
};

std::u16string badLyric(std::size_t lines)
{
    std::u16string text = u"[ti:bad]\r\n";
    for (std::size_t line = 0; line < lines; ++line)
        text += u"[aa:bb]x\r\n";
    return text;
}

Bench *running = nullptr;

// The process's resident memory in KiB, as the system counts it.
long residentKib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

void click(const char *name)
{
    running->form1->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    QCoreApplication::processEvents();
}

void engine(benchmark::State &state)
{
    const std::filesystem::path &path = running->userInterface.lyric;
    for (auto _ : state) {
        conversion::Workspace workspace;
        if (files::Outcome<files::DecodedText> lyric = road::read(road::Source::file(path)))
            road::convert(workspace, std::move(lyric->text));
        benchmark::DoNotOptimize(workspace.txtall().data());
    }
}

void loadCommand(benchmark::State &state)
{
    for (auto _ : state)
        click("Command1");
}

void convertCommand(benchmark::State &state)
{
    click("Command1");
    for (auto _ : state)
        click("Command2");
}

void problemWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto *shown = new windows::Wrongfrm(running->problems.problems());
        shown->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete shown;
        state.ResumeTiming();
    }
}

BENCHMARK(engine)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(loadCommand)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(convertCommand)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(problemWindow)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::initialize(argc, argv);

    Bench state;
    running = &state;
    state.bytes = files::encodeText(quillamy::bench::largeLyric(), files::Encoding::gb18030);
    state.userInterface.lyric =
        desktop::filesystemPath(QDir(state.directory.path()).filePath(QStringLiteral("large.lrc")));
    if (!files::writeFile(state.userInterface.lyric, state.bytes)) {
        std::fputs("windows_bench: cannot write the large lyric file\n", stderr);
        return 1;
    }
    state.problems.convert(badLyric(quillamy::bench::largeBodyLines));
    state.form1 = std::make_unique<windows::Form1>(
        state.userInterface,
        output::SettingsFile(
            desktop::filesystemPath(state.directory.filePath(QStringLiteral("settings")))));
    state.form1->show();
    QCoreApplication::processEvents();
    // What the program holds with its window shown and no file loaded: its libraries, fonts and
    // widgets, and what this benchmark keeps of its own.
    const long before = residentKib();
    std::printf("large lyric file: %zu bytes, %zu body lines, %zu time tags\n", state.bytes.size(),
                quillamy::bench::largeBodyLines, quillamy::bench::largeTags);
    std::printf("problem window: %zu problems\n", state.problems.problems().wrongcount());

    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // What the commands left in the panes, to be sure that each did its whole work.
    const auto lines = [&state](const char *name) {
        return static_cast<long long>(
            state.form1->findChild<windows::TextPane *>(QString::fromLatin1(name))->lineCount());
    };
    std::printf("preview pane: %lld lines, result pane: %lld lines\n", lines("Text1"),
                lines("Text2"));
    if (collector.seconds.count("convertCommand") != 0)
        std::printf("convert click: %.3f ms (median)\n", collector.seconds["convertCommand"]);
    // The window gives its free memory back once it has been idle a moment.
    QEventLoop idle;
    QTimer::singleShot(1500, &idle, &QEventLoop::quit);
    idle.exec();
    const long resident = residentKib();
    const auto timesTheFile = [&state](long kib) {
        return static_cast<double>(kib) * 1024 / static_cast<double>(state.bytes.size());
    };
    std::printf("memory before a file is loaded: %ld KiB, %.1f times the file\n", before,
                timesTheFile(before));
    std::printf("memory after a conversion, the window idle: %ld KiB, %.1f times the file\n",
                resident, timesTheFile(resident));
    std::printf("memory that the loaded and converted file holds: %ld KiB, %.1f times the file\n",
                resident - before, timesTheFile(resident - before));

    const double engineTime = collector.seconds["engine"];
    if (engineTime > 0) {
        for (const char *command : {"loadCommand", "convertCommand", "problemWindow"}) {
            if (collector.seconds.count(command) != 0)
                std::printf("%s: %.1f times the engine's conversion\n", command,
                            collector.seconds[command] / engineTime);
        }
    }
    state.form1.reset();
    running = nullptr;
    return 0;
}
