#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace benchsupport {

// The console report, plus what it takes to compare each "<Name>/ours" benchmark with its
// "<Name>/baseline": the mean time per iteration of every run of either side.
class PairReporter : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal, as Google Benchmark's own main does by default.
    PairReporter();

    void ReportRuns(const std::vector<Run>& runs) override;

    // One line per pair that ran on both sides, in the order the pairs first ran:
    // "<Name>: ours/baseline = <ratio>".
    void printRatios(std::ostream& out) const;

private:
    struct Side {
        double seconds = 0;  // summed seconds per iteration over the runs
        int runs = 0;
    };
    struct Pair {
        std::string name;
        Side ours;
        Side baseline;
    };
    std::vector<Pair> pairs_;
};

}  // namespace benchsupport
