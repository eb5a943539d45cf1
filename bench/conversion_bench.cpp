// The whole conversion of the large lyric file, from its bytes to the result file's bytes, beside
// decoding and re-encoding the same bytes. Prints the ratio of the two times and the conversion's
// peak heap use as a multiple of the file's size.

#include "bench/collector.h"
#include "bench/largelyric.h"
#include "conversion/report.h"
#include "conversion/workspace.h"
#include "platform/files/textcodec.h"
#include "road/output.h"
#include "road/reading.h"
#include "road/report.h"
#include "road/shaping.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

namespace {

// Heap accounting for the peak-memory figure: every allocation of the process goes through here.
std::atomic<std::size_t> heapNow {0};
std::atomic<std::size_t> heapPeak {0};

using namespace quillamy;

const std::string &fileBytes()
{
    static const std::string bytes =
        files::encodeText(bench::largeLyric(), files::Encoding::gb18030);
    return bytes;
}

std::string convertBytes(const std::string &bytes)
{
    files::DecodedText decoded = road::decode(bytes);
    conversion::Workspace workspace;
    road::convert(workspace, std::move(decoded.text));
    return road::bytes(workspace);
}

void roundTrip(benchmark::State &state)
{
    const std::string &bytes = fileBytes();
    for (auto _ : state) {
        // The code page is known here: the conversion's detection is part of what is measured.
        const files::DecodedText decoded = files::decodeAs(bytes, files::Encoding::gb18030);
        std::string encoded = files::encodeText(decoded.text, files::Encoding::gb18030);
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void conversion(benchmark::State &state)
{
    const std::string &bytes = fileBytes();
    for (auto _ : state) {
        std::string result = convertBytes(bytes);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(roundTrip)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(conversion)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

// Heap accounting: the sizes are the C library's, so that a free knows what it gives back.
void *operator new(std::size_t size)
{
    void *memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    const std::size_t now = heapNow += malloc_usable_size(memory);
    std::size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) { }
    return memory;
}

void operator delete(void *memory) noexcept
{
    if (memory == nullptr)
        return;
    heapNow -= malloc_usable_size(memory);
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    operator delete(memory);
}

namespace {

// Peak heap of converting `bytes`, handing its result to a sink a piece at a time and formatting
// its problem report a piece at a time, as both programs write them, as a multiple of the size of
// `bytes`.
double peakTimes(const std::string &bytes)
{
    const std::size_t before = heapNow.load();
    heapPeak = before;
    {
        files::DecodedText decoded = road::decode(bytes);
        conversion::Workspace workspace;
        road::convert(workspace, std::move(decoded.text));
        std::size_t written = 0;
        (void)road::write(workspace, {},
                          [&written](std::string_view piece) -> files::Outcome<void> {
                              benchmark::DoNotOptimize(piece.data());
                              written += piece.size();
                              return {};
                          });
        benchmark::DoNotOptimize(written);
        road::forProblemLines(workspace.problems(), 1 << 16, [](std::u16string_view piece) {
            std::string encoded = files::encodeText(piece, files::Encoding::utf8);
            benchmark::DoNotOptimize(encoded);
        });
    }
    return static_cast<double>(heapPeak.load() - before) / static_cast<double>(bytes.size());
}

// The shapes of lyric file whose memory differs most: the large lyric file, one whose every tag
// is malformed, and one line of nothing but malformed tags.
void reportPeaks()
{
    std::string malformed;
    for (int line = 0; line < 24000; ++line) {
        for (int k = 0; k < 10; ++k)
            malformed += "[xx:xx]";
        malformed += "lyric text!!\r\n";
    }
    std::string badLine;
    for (int k = 0; k < 300000; ++k)
        badLine += "[aa:bb]";
    badLine += "x\r\n";
    struct Shape
    {
        const char *name;
        const std::string &bytes;
    };
    const Shape shapes[] = {{"large lyric file", fileBytes()},
                            {"every tag malformed", malformed},
                            {"one line of malformed tags", badLine}};
    for (const Shape &shape : shapes) {
        std::printf("peak heap, %s (%.1f MB): %.1f times the file's size (goal: under 20)\n",
                    shape.name, static_cast<double>(shape.bytes.size()) / 1e6,
                    peakTimes(shape.bytes));
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::initialize(argc, argv);
    const std::string &bytes = fileBytes();
    std::printf("large lyric file: %zu bytes, %zu body lines, %zu time tags\n", bytes.size(),
                bench::largeBodyLines, bench::largeTags);

    const std::size_t before = heapNow.load();
    heapPeak = before;
    const std::string result = convertBytes(bytes);
    const std::size_t peak = heapPeak.load() - before;
    reportPeaks();

    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double ratio = collector.seconds["conversion"] / collector.seconds["roundTrip"];
    std::printf("result file: %zu bytes\n", result.size());
    std::printf("time ratio, conversion / decode-and-encode round trip: %.2f (goal: at most 2)\n",
                ratio);
    std::printf("peak heap during the conversion: %.1f MB, %.1f times the file's size (goal: under "
                "20)\n",
                static_cast<double>(peak) / 1e6,
                static_cast<double>(peak) / static_cast<double>(bytes.size()));
    return 0;
}
