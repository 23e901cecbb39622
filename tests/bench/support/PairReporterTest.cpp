#include "bench/support/PairReporter.h"

#include <gtest/gtest.h>

#include <sstream>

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

}  // namespace

// A pair's line carries its plain name, arguments included, never the run settings; a benchmark of no
// pair has no line; each side's median counts, so one disturbed run moves nothing.
TEST(PairReporter, ReportsEachPairByItsPlainNameWithTheMedianRatio) {
    std::ostringstream console;
    benchsupport::PairReporter reporter;
    reporter.SetOutputStream(&console);
    reporter.SetErrorStream(&console);
    reporter.ReportRuns({runOf("TableLayout/ours", "1000", 2), runOf("TableLayout/baseline", "1000", 1),
                         runOf("TableLayout/baseline", "1000", 9), runOf("TableLayout/ours", "1000", 3),
                         runOf("TableLayout/ours", "1000", 2), runOf("TableLayout/baseline", "1000", 1)});
    reporter.ReportRuns({runOf("Md5_1KiB/ours", "", 1), runOf("Md5_1KiB/baseline", "", 4),
                         runOf("PreviewFrameHome", "", 1)});
    std::ostringstream ratios;
    reporter.printRatios(ratios);
    EXPECT_EQ(ratios.str(), "\nTableLayout/1000: ours/baseline = 2.00\nMd5_1KiB: ours/baseline = 0.25\n");
}
