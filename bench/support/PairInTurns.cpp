#include "bench/support/PairInTurns.h"

namespace benchsupport {

bool registerPairInTurns(const std::string& name, BenchmarkFunction ours, BenchmarkFunction baseline, Turns turns,
                         const std::function<void(benchmark::internal::Benchmark*)>& configure) {
    const auto registerSide = [&](const char* side, BenchmarkFunction function) {
        benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark((name + side).c_str(), function);
        registered->Iterations(turns.iterations);
        if (turns.timedByTheBenchmark) {
            registered->UseManualTime();
        } else {
            registered->UseRealTime();
        }
        if (configure) configure(registered);
    };
    // Every other turn the baseline goes first, so that a machine that speeds up or slows down while
    // the pair runs (waking from idle, load coming or going) weighs on both sides alike.
    for (int turn = 0; turn < turns.count; ++turn) {
        if (turn % 2 == 0) {
            registerSide("/ours", ours);
            registerSide("/baseline", baseline);
        } else {
            registerSide("/baseline", baseline);
            registerSide("/ours", ours);
        }
    }
    return true;
}

}  // namespace benchsupport
