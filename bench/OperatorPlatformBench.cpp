// 200 sequential GETs of a small platform reply through the operator platform client (network
// thread, JSON parse, expiry check, main-loop hand-back) next to the same GETs done directly with
// one reused libcurl easy handle, against a loopback server in this process.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/PairInTurns.h"
#include "bench/support/RawCurlGet.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "platform/core/RunLoop.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr int kRequests = 200;
constexpr const char* kReply = R"({"code":0,"msg":"","value":[{"iconUrl":"a.png","name":"banner","linkUrl":"x"}]})";

testsupport::LoopbackServer& server() {
    static testsupport::LoopbackServer instance;
    return instance;
}

const std::string& replyUrl() {
    static const std::string url = [] {
        // Nothing here waits for the server itself; its wake-ups would fall on our side only.
        server().setWakesMainLoop(false);
        server().route("GET", "/platform/index/1/0",
                       testsupport::ScriptedReply{}.withBody(kReply).withContentType("application/json"));
        return server().url("/platform/index/1/0");
    }();
    return url;
}

void getsOurs(benchmark::State& state) {
    const std::string& url = replyUrl();
    for (auto _ : state) {
        int done = 0;
        bool failed = false;
        for (int i = 0; i < kRequests; ++i) {
            bool arrived = false;
            HTTPLogicDataBuilder::DoHTTPRequestWithUrl(url, [&](std::optional<core::Value> reply) {
                arrived = true;
                failed = failed || !reply;
                benchmark::DoNotOptimize(reply);
            });
            if (!core::RunLoop::main().runUntil([&] { return arrived; }, 10.0)) break;
            ++done;
        }
        if (done != kRequests || failed) {
            state.SkipWithError("a request failed");
            break;
        }
    }
}

void getsBaseline(benchmark::State& state) {
    benchsupport::RawCurlGet curl(replyUrl());
    for (auto _ : state) {
        bool failed = false;
        for (int i = 0; i < kRequests && !failed; ++i) failed = !curl.get();
        if (failed) {
            state.SkipWithError("a request failed");
            break;
        }
    }
}

const bool registered = benchsupport::registerPairInTurns("OperatorPlatformGet200", getsOurs, getsBaseline, {9, 10},
                                                          [](benchmark::internal::Benchmark* b) {
                                                              b->Unit(benchmark::kMillisecond);
                                                          });

}  // namespace
