#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace benchsupport {

// The console report, plus what it takes to compare each "<Name>/ours" benchmark with its
// "<Name>/baseline": the median over the runs of either side of the time per iteration, so that a
// run slowed by other work on the machine moves the ratio as little as possible. A run that failed
// (skipped with an error) gives its pair no ratio: a ratio over the turns that happened to pass
// would hide it.
class PairReporter : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal, as Google Benchmark's own main does by default.
    PairReporter();

    void ReportRuns(const std::vector<Run>& runs) override;

    // One line per pair that ran on both sides, in the order the pairs first ran:
    // "<Name>: ours/baseline = <ratio>", or "<Name>: no ratio, a turn failed"; then one line per
    // failed run, "failed: <benchmark>: <reason>".
    void printRatios(std::ostream& out) const;
    // Whether any run, of a pair or not, failed.
    bool anyFailed() const { return !failures_.empty(); }

private:
    struct Side {
        std::vector<double> seconds;  // per iteration, one entry per run
    };
    struct Pair {
        std::string name;
        Side ours;
        Side baseline;
        bool failed = false;
    };
    std::vector<Pair> pairs_;
    std::vector<std::string> failures_;
};

}  // namespace benchsupport
