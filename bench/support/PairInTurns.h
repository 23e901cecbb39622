#pragma once

#include <functional>
#include <string>

#include <benchmark/benchmark.h>

namespace benchsupport {

using BenchmarkFunction = void (*)(benchmark::State&);

// Registers "<name>/ours" and "<name>/baseline" to run by turns, `turns` times each, the baseline
// first in every other turn, so that on a shared machine both sides meet the same passing load;
// `configure`, when given, sets up every registration (unit, real time, arguments). Call it before the
// benchmarks run, from a static initialiser.
bool registerPairInTurns(const std::string& name, BenchmarkFunction ours, BenchmarkFunction baseline, int turns,
                         const std::function<void(benchmark::internal::Benchmark*)>& configure = {});

}  // namespace benchsupport
