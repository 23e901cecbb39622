// The main of every benchmark program: runs the benchmarks as Google Benchmark does, then prints how
// each of ours compares with its baseline. Exits with 1 when any run failed, so that a script or a
// person running the benchmarks cannot take a failure for a result.
#include <iostream>

#include <benchmark/benchmark.h>

#include "bench/support/PairReporter.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchsupport::PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatios(std::cout);
    return reporter.anyFailed() ? 1 : 0;
}
