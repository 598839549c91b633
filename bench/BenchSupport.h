#pragma once

// What the benchmark programs share: a console reporter that keeps each benchmark's fastest run,
// and the body of main() that runs the benchmarks through it and then prints their ratios to
// the lower bounds they are measured against.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    struct Result {
        double time = 0.0;  // adjusted real time, in the benchmark's own unit
        std::map<std::string, double> counters;

        double counter(const std::string& name) const {
            auto found = counters.find(name);
            return found == counters.end() ? 0.0 : found->second;
        }
    };

    // Keeps the fastest run of each benchmark (over --benchmark_repetitions), so that a ratio is
    // not set by a run that another process slowed down. With --benchmark_report_aggregates_only
    // only the aggregates arrive: the median stands in for the runs then. Failed runs are left
    // out.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) {
                continue;
            }
            const double time = run.GetAdjustedRealTime();
            auto found = results.find(run.run_name.function_name);
            if (found != results.end() && found->second.time <= time) {
                continue;
            }
            Result& result = results[run.run_name.function_name];
            result.time = time;
            result.counters.clear();
            for (const auto& counter : run.counters) {
                result.counters[counter.first] = counter.second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The kept run of the benchmark named `name` (its function's name); null when it did not run.
    const Result* find(const std::string& name) const {
        auto found = results.find(name);
        return found == results.end() || found->second.time <= 0.0 ? nullptr : &found->second;
    }

    // Prints "ratio (label): time of a / time of b" when both ran.
    void printRatio(const char* label, const std::string& a, const std::string& b) const {
        const Result* x = find(a);
        const Result* y = find(b);
        if (x != nullptr && y != nullptr) {
            std::printf("ratio (%s): %.2f\n", label, x->time / y->time);
        }
    }

  private:
    std::map<std::string, Result> results;
};

// The body of a benchmark program's main(): runs the benchmarks the command line selects, then
// calls `printRatios(const RatioReporter&)`.
template <typename PrintRatios>
int runBenchmarks(int argc, char** argv, PrintRatios&& printRatios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(static_cast<const RatioReporter&>(reporter));
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
