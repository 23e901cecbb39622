// The main thread's CPU time while another thread posts to it every millisecond (1,000 posts), with
// one request in flight whose reply does not come meanwhile, next to the same posts with nothing in
// flight; nine turns a side, as the figures are a few milliseconds of CPU each.
// A request in flight makes the loop spin for its reply before sleeping; spinning for posts that
// come later than any spin lasts would burn a core's share for nothing.
#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/support/PairInTurns.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr int kPosts = 1000;
constexpr auto kCadence = std::chrono::milliseconds(1);

double mainThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The reply comes long after a turn ends (the turn checks it did not come), and the server's thread
// for it is free again a few turns later, so the turns never use up the server's threads.
constexpr double kReplyDelaySeconds = 5.0;
constexpr int kTurns = 9;

testsupport::LoopbackServer& server() {
    static testsupport::LoopbackServer instance;
    static const bool routed = [] {
        // Only the posts below may wake the loop being measured.
        instance.setWakesMainLoop(false);
        instance.route("GET", "/pending", testsupport::ScriptedReply{}.withDelay(kReplyDelaySeconds));
        return true;
    }();
    (void)routed;
    return instance;
}

// Answers the main thread's CPU seconds for handling the posts; nothing when not all were handled.
std::optional<double> handlePostsAtCadence() {
    // Shared with the posts: one still queued when the wait gives up runs after this returns.
    const auto handled = std::make_shared<std::atomic<int>>(0);
    const double cpuBefore = mainThreadCpuSeconds();
    std::thread poster([handled] {
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < kPosts; ++i) {
            next += kCadence;
            std::this_thread::sleep_until(next);
            core::RunLoop::main().post([handled] { ++*handled; });
        }
    });
    const bool done = core::RunLoop::main().runUntil([&] { return *handled == kPosts; }, 60.0);
    const double cpu = mainThreadCpuSeconds() - cpuBefore;
    poster.join();
    if (!done) return std::nullopt;
    return cpu;
}

void postsWithTransferInFlight(benchmark::State& state) {
    for (auto _ : state) {
        auto pending = net::HttpRequest::create(server().url("/pending"));
        bool ended = false;
        pending->setCompletionBlock([&](net::HttpRequest&) { ended = true; });
        pending->setFailedBlock([&](net::HttpRequest&, const core::Error&) { ended = true; });
        pending->startAsynchronous();
        const auto cpu = handlePostsAtCadence();
        // The transfer must have stayed in flight the whole time, or this side measured the other's case.
        const bool stayedInFlight = cpu && !ended && core::RunLoop::main().postsComing() > 0;
        pending->clearDelegatesAndCancel();
        if (!stayedInFlight) return state.SkipWithError("the transfer did not stay in flight");
        state.SetIterationTime(*cpu);
    }
}

void postsWithNothingInFlight(benchmark::State& state) {
    for (auto _ : state) {
        const auto cpu = handlePostsAtCadence();
        if (!cpu) return state.SkipWithError("not every post was handled");
        state.SetIterationTime(*cpu);
    }
}

const bool registered = benchsupport::registerPairInTurns(
    "MainLoopCpuAtPostCadence", postsWithTransferInFlight, postsWithNothingInFlight, {kTurns, 1, true},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });

}  // namespace
