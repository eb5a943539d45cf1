#pragma once

// A console reporter that also keeps each benchmark's time per iteration, so that a benchmark
// program can print the ratios between them at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace quillamy::bench {

class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // With repetitions the median stands for the benchmark; without, its one run.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Adjusted real time per iteration, by the benchmark's function name: the median of the
    // repetitions where there were any.
    std::map<std::string, double> seconds;
};

// benchmark::Initialize, with the repetitions of all benchmarks run in random order, so that a
// slow spell of the machine falls on all of them alike.
inline void initialize(int argc, char **argv)
{
    static std::vector<char *> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
}

} // namespace quillamy::bench
