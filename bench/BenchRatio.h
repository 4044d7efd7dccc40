#pragma once

// What every benchmark here shares: a console report that keeps each run's
// real time, and a main that runs each benchmark five times, interleaved, so
// that both sides of a ratio see the same machine, then prints the ratios of
// their medians.

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchratio {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (!run.error_occurred &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")) {
                realTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median's real time of the benchmark named `name`, else its only
    // run's, else 0.
    double timeOf(const std::string& name) const {
        for (const std::string& key : {name + "_median", name}) {
            auto it = realTimes.find(key);
            if (it != realTimes.end()) {
                return it->second;
            }
        }
        return 0.0;
    }
    std::map<std::string, double> realTimes;
};

// A ratio to print: its text, then the benchmark names of the measured side
// and of the side it is measured against.
struct Ratio {
    std::string text;
    std::string measured;
    std::string against;
};

// A share to print: its text, the benchmark name, and the time (in the
// benchmark's unit, nanoseconds unless it sets another) it is a share of.
struct Share {
    std::string text;
    std::string measured;
    double of;
};

// Runs the benchmarks the command line selects (five interleaved repetitions
// when it selects nothing) with the report on `out`, then prints each ratio
// whose sides both ran, and each share whose benchmark ran.
inline int run(int argc, char** argv, std::ostream& out, const std::vector<Ratio>& ratios,
               const std::vector<Share>& shares = {}) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (argc == 1) {
        args.push_back(repetitions.data());
        args.push_back(interleave.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& ratio : ratios) {
        const double measured = reporter.timeOf(ratio.measured);
        const double against = reporter.timeOf(ratio.against);
        if (measured > 0 && against > 0) {
            out << ratio.text << ": " << measured / against << "x\n";
        }
    }
    for (const Share& share : shares) {
        const double measured = reporter.timeOf(share.measured);
        if (measured > 0 && share.of > 0) {
            out << share.text << ": " << 100.0 * measured / share.of << "%\n";
        }
    }
    out.flush();
    return 0;
}

}  // namespace benchratio
