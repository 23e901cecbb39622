// 200 typed requests against a loopback server whose every answer takes a millisecond: through one
// queue group that runs 2 at once, next to the same requests done by two raw libcurl easy handles
// (one thread each, taking the next request as they finish one). A third run sends them through a
// group without a limit, which must not be slower than the group of 2. The counter "maxConcurrent"
// is the largest number of requests the server was answering at one moment.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/PairInTurns.h"
#include "bench/support/RawCurlGet.h"
#include "common/net/ASIDataProvider.h"
#include "common/net/HttpClientBase.h"
#include "platform/core/RunLoop.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr int kRequests = 200;

class GroupRequest : public HttpClientBase {
public:
    GroupRequest(ConstructionKey key, std::string group) : HttpClientBase(key), group_(std::move(group)) {}
    std::string requestGroup() const override { return group_; }

private:
    std::string group_;
};

// A server whose every answer takes a millisecond, counting how many it is answering at once.
struct CountingServer {
    testsupport::LoopbackServer server;
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};

    CountingServer() {
        // Nothing here waits for the server itself; its wake-ups would fall on the queue's side only.
        server.setWakesMainLoop(false);
        server.route("GET", "/item", [this](const testsupport::ReceivedRequest&) {
            const int now = ++inFlight;
            int seen = maxInFlight.load();
            while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --inFlight;
            return testsupport::ScriptedReply{}.withBody(R"({"code":0,"item":1})").withContentType("application/json");
        });
    }
};

CountingServer& counting() {
    static CountingServer server;
    return server;
}

void runBatch(benchmark::State& state, const std::string& group) {
    auto& server = counting();
    server.maxInFlight = 0;
    const std::string url = server.server.url("/item");
    for (auto _ : state) {
        int done = 0;
        int failed = 0;
        for (int i = 0; i < kRequests; ++i) {
            auto request = HttpClientBase::create<GroupRequest>(group);
            request->nocacheRequestWithURL(
                url, HttpClientBase::kTypeGet, [&](const core::Value&) { ++done; },
                [&](const std::optional<core::Error>&) { ++failed; });
        }
        // Every request ends before the turn does, as their blocks count into this turn's figures. As
        // strict as the baseline: one failure fails the run, so failing fast can't pass for speed.
        core::RunLoop::main().runUntil([&] { return done + failed == kRequests; }, 60.0);
        if (done != kRequests) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.counters["maxConcurrent"] = server.maxInFlight.load();
}

void queuedRequestsOurs(benchmark::State& state) { runBatch(state, "benchLimitTwo"); }

void queuedRequestsUnlimited(benchmark::State& state) {
    ASIDataProvider::sharedASIDataProvider().setMaxConcurrentOperationCount(-1, "benchUnlimited");
    runBatch(state, "benchUnlimited");
}

// One raw handle: takes the next request until none is left; answers whether all it did succeeded.
bool performRequests(benchsupport::RawCurlGet& curl, std::atomic<int>& next) {
    bool succeeded = true;
    while (next.fetch_add(1) < kRequests) succeeded = curl.get() && succeeded;
    return succeeded;
}

void queuedRequestsBaseline(benchmark::State& state) {
    auto& server = counting();
    server.maxInFlight = 0;
    const std::string url = server.server.url("/item");
    benchsupport::RawCurlGet first(url);
    benchsupport::RawCurlGet second(url);
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::atomic<bool> succeeded{true};
        std::vector<std::thread> handles;
        for (benchsupport::RawCurlGet* curl : {&first, &second}) {
            handles.emplace_back([&, curl] {
                if (!performRequests(*curl, next)) succeeded = false;
            });
        }
        for (auto& handle : handles) handle.join();
        if (!succeeded) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.counters["maxConcurrent"] = server.maxInFlight.load();
}

const bool registered = benchsupport::registerPairInTurns("QueuedRequests", queuedRequestsOurs,
                                                          queuedRequestsBaseline, {5, 5},
                                                          [](benchmark::internal::Benchmark* b) {
                                                              b->Unit(benchmark::kMillisecond);
                                                          });

}  // namespace

BENCHMARK(queuedRequestsUnlimited)->Name("QueuedRequestsUnlimited")->Unit(benchmark::kMillisecond)->UseRealTime();
