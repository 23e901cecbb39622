#include "bench/support/PairInTurns.h"

namespace benchsupport {

bool registerPairInTurns(const std::string& name, BenchmarkFunction ours, BenchmarkFunction baseline, int turns,
                         const std::function<void(benchmark::internal::Benchmark*)>& configure) {
    for (int turn = 0; turn < turns; ++turn) {
        configure(benchmark::RegisterBenchmark((name + "/ours").c_str(), ours));
        configure(benchmark::RegisterBenchmark((name + "/baseline").c_str(), baseline));
    }
    return true;
}

}  // namespace benchsupport
