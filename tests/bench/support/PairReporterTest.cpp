#include "bench/support/PairReporter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// One run of `seconds` per iteration, named as Google Benchmark names a registration with run settings.
Run runOf(const std::string& function, const std::string& args, double seconds) {
    Run run;
    run.run_name.function_name = function;
    run.run_name.args = args;
    run.run_name.iterations = "iterations:4";
    run.run_name.time_type = "real_time";
    run.iterations = 4;
    run.real_accumulated_time = 4 * seconds;
    return run;
}

// The turns of the pair `name` in the order they ran: 'o' for ours, 'b' for the baseline, each with
// its time per iteration.
std::vector<Run> turnsOf(const std::string& name, const std::string& args,
                         const std::vector<std::pair<char, double>>& turns) {
    std::vector<Run> runs;
    for (const auto& [side, seconds] : turns) runs.push_back(runOf(name + (side == 'o' ? "/ours" : "/baseline"), args, seconds));
    return runs;
}

std::string ratiosOf(const std::vector<std::vector<Run>>& reports) {
    std::ostringstream console;
    benchsupport::PairReporter reporter;
    reporter.SetOutputStream(&console);
    reporter.SetErrorStream(&console);
    for (const auto& runs : reports) reporter.ReportRuns(runs);
    std::ostringstream ratios;
    reporter.printRatios(ratios);
    return ratios.str();
}

const std::string kLegend =
    "\nours/baseline: the median of each turn of ours over the baseline's turns just before and after it;"
    " in brackets, the ratio of the two sides' medians\n";

}  // namespace

// A pair's line carries its plain name, arguments included, never the run settings; a benchmark of no
// pair has no line; one disturbed turn of the baseline, though it stands beside two turns of ours,
// moves neither figure.
TEST(PairReporter, ReportsEachPairByItsPlainName) {
    const std::string ratios = ratiosOf(
        {turnsOf("TableLayout", "1000", {{'o', 2}, {'b', 1}, {'b', 1}, {'o', 2}, {'o', 2}, {'b', 9}, {'b', 1}, {'o', 2}, {'o', 2}, {'b', 1}}),
         turnsOf("Md5_1KiB", "", {{'o', 1}, {'b', 4}}), {runOf("PreviewFrameHome", "", 1)}});
    EXPECT_EQ(ratios, kLegend + "TableLayout/1000: ours/baseline = 2.00 (medians 2.00)\n"
                                "Md5_1KiB: ours/baseline = 0.25 (medians 0.25)\n");
}

// A run recorded on a machine that sped up half-way (milliseconds, in the order the turns ran): the
// first half of both sides took 67-72, the second 49-59; 7 turns of ours fell in the slow half and
// only 5 of the baseline's. Turn by turn ours takes 1.02-1.27 of the baseline beside it, 1.07 in the
// middle; the medians' ratio reads 1.20, since ours' median is a slow turn and the baseline's a fast one.
TEST(PairReporter, ASlowStretchOfTheMachineWeighsOnBothSidesAlike) {
    const std::string ratios = ratiosOf({turnsOf(
        "Download50MB", "",
        {{'o', 70}, {'b', 67}, {'b', 68}, {'o', 71}, {'o', 72}, {'b', 69}, {'b', 67}, {'o', 69}, {'o', 72},
         {'b', 68}, {'b', 56}, {'o', 68}, {'o', 67}, {'b', 51}, {'b', 49}, {'o', 54}, {'o', 55}, {'b', 50},
         {'b', 52}, {'o', 56}, {'o', 57}, {'b', 55}, {'b', 54}, {'o', 58}, {'o', 59}, {'b', 56}})});
    EXPECT_EQ(ratios, kLegend + "Download50MB: ours/baseline = 1.07 (medians 1.20)\n");
}

