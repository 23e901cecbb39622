// The main of every benchmark program: runs the benchmarks as Google Benchmark does, then prints how
// each of ours compares with its baseline.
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
    return 0;
}
