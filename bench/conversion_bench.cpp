// The whole conversion of the large lyric file, from its bytes to the result file's bytes, beside
// decoding and re-encoding the same bytes. Prints the ratio of the two times and the conversion's
// peak heap use as a multiple of the file's size.

#include "bench/collector.h"
#include "bench/largelyric.h"
#include "conversion/workspace.h"
#include "platform/files/resultfile.h"
#include "platform/files/textcodec.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

namespace {

// Heap accounting for the peak-memory figure: every allocation of the process goes through here.
std::atomic<std::size_t> heapnow {0};
std::atomic<std::size_t> heappeak {0};

using namespace quillamy;

const std::string &filebytes()
{
    static const std::string bytes =
        files::encodetext(bench::largelyric(), files::Encoding::gb18030);
    return bytes;
}

std::string convertbytes(const std::string &bytes)
{
    files::Decodedtext decoded = files::decodetext(bytes);
    conversion::Workspace workspace;
    workspace.convert(std::move(decoded.text));
    return files::resultfilebytes(workspace);
}

void roundtrip(benchmark::State &state)
{
    const std::string &bytes = filebytes();
    for (auto _ : state) {
        const files::Decodedtext decoded = files::decodetext(bytes);
        std::string encoded = files::encodetext(decoded.text, files::Encoding::gb18030);
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void conversion(benchmark::State &state)
{
    const std::string &bytes = filebytes();
    for (auto _ : state) {
        std::string result = convertbytes(bytes);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(roundtrip)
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
    const std::size_t now = heapnow += malloc_usable_size(memory);
    std::size_t peak = heappeak.load();
    while (now > peak && !heappeak.compare_exchange_weak(peak, now)) { }
    return memory;
}

void operator delete(void *memory) noexcept
{
    if (memory == nullptr)
        return;
    heapnow -= malloc_usable_size(memory);
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    operator delete(memory);
}

int main(int argc, char **argv)
{
    bench::initialize(argc, argv);
    const std::string &bytes = filebytes();
    std::printf("large lyric file: %zu bytes, %zu body lines, %zu time tags\n", bytes.size(),
                bench::largebodylines, bench::largetags);

    const std::size_t before = heapnow.load();
    heappeak = before;
    const std::string result = convertbytes(bytes);
    const std::size_t peak = heappeak.load() - before;

    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double ratio = collector.seconds["conversion"] / collector.seconds["roundtrip"];
    std::printf("result file: %zu bytes\n", result.size());
    std::printf("time ratio, conversion / decode-and-encode round trip: %.2f (goal: at most 2)\n",
                ratio);
    std::printf("peak heap during the conversion: %.1f MB, %.1f times the file's size (goal: under "
                "20)\n",
                static_cast<double>(peak) / 1e6,
                static_cast<double>(peak) / static_cast<double>(bytes.size()));
    return 0;
}
