#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace benchsupport {

// The console report, plus what it takes to compare each "<Name>/ours" benchmark with its
// "<Name>/baseline", whose turns alternate (see PairInTurns). The pair's figure weighs each turn of
// ours against the baseline's turns that ran just before and just after it, and takes the median of
// those ratios: a stretch of the run where the machine went slower or faster then weighs on both sides
// alike, however many turns of either side it held, and one disturbed turn moves nothing. A run that
// failed (skipped with an error) gives its pair no ratio: a ratio over the turns that happened to pass
// would hide it.
class PairReporter : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal, as Google Benchmark's own main does by default.
    PairReporter();

    void ReportRuns(const std::vector<Run>& runs) override;

    // A line that says what the figures are, then one line per pair that ran on both sides, in the
    // order the pairs first ran: "<Name>: ours/baseline = <ratio> (medians <ratio>)", the second being
    // the ratio of the two sides' medians, or "<Name>: no ratio, a turn failed"; then one line per
    // failed run, "failed: <benchmark>: <reason>".
    void printRatios(std::ostream& out) const;
    // Whether any run, of a pair or not, failed.
    bool anyFailed() const { return !failures_.empty(); }

private:
    struct Turn {
        bool ours = false;
        double seconds = 0;  // per iteration
    };
    struct Pair {
        std::string name;
        std::vector<Turn> turns;  // in the order they ran
        bool failed = false;
    };
    // Each turn of ours over the mean of the baseline's turns nearest before and after it.
    static std::vector<double> ratiosToNeighbours(const std::vector<Turn>& turns);
    std::vector<Pair> pairs_;
    std::vector<std::string> failures_;
};

}  // namespace benchsupport
