// The Chinese shaping step on the large lyric file: the whole conversion with `s2t` beside the
// same without it, beside OpenCC converting the result text alone, and the UTF-16 to UTF-8 round
// trip that the step adds to OpenCC's own work. Prints what the step costs and what share of that
// the round trip is.

#include "bench/collector.h"
#include "bench/largelyric.h"
#include "conversion/parallel.h"
#include "conversion/workspace.h"
#include "platform/files/textcodec.h"
#include "road/chinese.h"
#include "road/output.h"
#include "road/reading.h"
#include "road/shaping.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace quillamy;

const std::string &fileBytes()
{
    static const std::string bytes =
        files::encodeText(bench::largeLyric(), files::Encoding::gb18030);
    return bytes;
}

const std::shared_ptr<const road::ChineseConversion> &s2t()
{
    static const std::shared_ptr<const road::ChineseConversion> conversion = [] {
        auto loaded = road::ChineseConversion::load("s2t");
        if (!loaded) {
            std::fprintf(stderr, "chinese_bench: %s\n", loaded.error().reason.c_str());
            std::exit(2);
        }
        return *loaded;
    }();
    return conversion;
}

std::string convertBytes(const road::Shaping &shaping, conversion::Parallelism parallelism = {})
{
    files::DecodedText decoded = road::decode(fileBytes());
    conversion::Workspace workspace;
    workspace.setParallelism(parallelism);
    road::convert(workspace, std::move(decoded.text), shaping);
    return road::bytes(workspace, {.encoding = files::Encoding::utf8});
}

// The result text without the step, as the `opencc` command would be given it.
const std::u16string &resultText()
{
    static const std::u16string text = [] {
        conversion::Workspace workspace;
        road::convert(workspace, road::decode(fileBytes()).text);
        return workspace.txtall();
    }();
    return text;
}

// The distinct texts the step hands to OpenCC.
const std::vector<std::u16string> &distinctTexts()
{
    static const std::vector<std::u16string> texts = [] {
        conversion::Workspace workspace;
        road::convert(workspace, road::decode(fileBytes()).text);
        std::unordered_set<std::u16string_view> seen;
        std::vector<std::u16string> all;
        for (const conversion::StoredLine &line : workspace.storedLines()) {
            if (seen.insert(workspace.linetext(line)).second)
                all.emplace_back(workspace.linetext(line));
        }
        return all;
    }();
    return texts;
}

void withoutTheStep(benchmark::State &state)
{
    for (auto _ : state) {
        std::string result = convertBytes({});
        benchmark::DoNotOptimize(result);
    }
}

void withS2t(benchmark::State &state)
{
    for (auto _ : state) {
        std::string result = convertBytes({.chinese = s2t()});
        benchmark::DoNotOptimize(result);
    }
}

void withS2tOnAllProcessors(benchmark::State &state)
{
    for (auto _ : state) {
        std::string result = convertBytes({.chinese = s2t()}, conversion::allProcessors());
        benchmark::DoNotOptimize(result);
    }
}

// OpenCC on every line of the result text, the repeated ones too, on one thread: what the step
// would cost without converting each distinct text once.
void openccOnTheResultText(benchmark::State &state)
{
    const std::vector<std::u16string_view> lines = conversion::splitLines(resultText());
    for (auto _ : state) {
        std::vector<std::u16string> converted = s2t()->convert(lines);
        benchmark::DoNotOptimize(converted);
    }
}

void utf8RoundTrip(benchmark::State &state)
{
    const std::vector<std::u16string> &texts = distinctTexts();
    for (auto _ : state) {
        std::string bytes;
        for (const std::u16string &text : texts) {
            road::appendUtf8(bytes, text);
            bytes.push_back('\n');
        }
        std::u16string back;
        back.reserve(bytes.size());
        const bool decoded = road::appendUtf16(back, bytes);
        benchmark::DoNotOptimize(decoded);
        benchmark::DoNotOptimize(back);
    }
}

void setUp(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)
        ->MinTime(0.5)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(withoutTheStep)->Apply(setUp);
BENCHMARK(withS2t)->Apply(setUp);
BENCHMARK(withS2tOnAllProcessors)->Apply(setUp);
BENCHMARK(openccOnTheResultText)->Apply(setUp);
BENCHMARK(utf8RoundTrip)->Apply(setUp);

} // namespace

int main(int argc, char **argv)
{
    bench::initialize(argc, argv);
    std::printf("large lyric file: %zu bytes; %zu distinct lyric texts, a result of %zu "
                "characters\n",
                fileBytes().size(), distinctTexts().size(), resultText().size());
    (void)s2t();

    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // The collector keeps each time in the benchmark's unit, milliseconds here.
    std::map<std::string, double> &ms = collector.seconds;
    const double step = ms["withS2t"] - ms["withoutTheStep"];
    std::printf("the step on one thread: %.1f ms beyond the conversion's %.1f ms (%.2f times)\n",
                step, ms["withoutTheStep"], ms["withS2t"] / ms["withoutTheStep"]);
    std::printf("the step on %u threads: %.1f ms beyond\n",
                conversion::allProcessors().threads > 0
                    ? static_cast<unsigned>(conversion::allProcessors().threads)
                    : 1U,
                ms["withS2tOnAllProcessors"] - ms["withoutTheStep"]);
    std::printf("OpenCC on the lines of the result text alone: %.1f ms; the step on one thread "
                "costs %.2f of it (goal: at most 1)\n",
                ms["openccOnTheResultText"], step / ms["openccOnTheResultText"]);
    std::printf("UTF-16 to UTF-8 and back for the distinct texts: %.2f ms, %.1f%% of the step\n",
                ms["utf8RoundTrip"], 100 * ms["utf8RoundTrip"] / step);
    return 0;
}
