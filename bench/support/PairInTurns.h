#pragma once

#include <functional>
#include <string>

#include <benchmark/benchmark.h>

namespace benchsupport {

using BenchmarkFunction = void (*)(benchmark::State&);

// How a pair runs: `count` turns a side, each of `iterations` iterations, timed in real time unless
// the benchmark times its iterations itself (`SetIterationTime`).
struct Turns {
    int count = 0;
    benchmark::IterationCount iterations = 0;
    bool timedByTheBenchmark = false;
};

// Registers "<name>/ours" and "<name>/baseline" to run by turns, the baseline first in every other
// turn, so that on a shared machine both sides meet the same passing load. Every turn of either side
// runs the same number of iterations, timed in real time: sized by time instead, the faster side would
// run more of them, over a stretch of the machine's load the other side never meets. `configure`,
// when given, adds to every registration (unit, arguments).
// Call it before the benchmarks run, from a static initialiser.
bool registerPairInTurns(const std::string& name, BenchmarkFunction ours, BenchmarkFunction baseline, Turns turns,
                         const std::function<void(benchmark::internal::Benchmark*)>& configure = {});

}  // namespace benchsupport
