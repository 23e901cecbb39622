// 200 typed requests against the loopback server: through one queue group that runs 2 at once, and
// the same requests through a group without a limit. The counter "maxConcurrent" is the largest
// number of requests the server was answering at one moment.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kRequests; ++i) {
            auto request = HttpClientBase::create<GroupRequest>(group);
            request->nocacheRequestWithURL(
                server.server.url("/item"), HttpClientBase::kTypeGet, [&](const core::Value&) { ++done; },
                [&](const std::optional<core::Error>&) { ++done; });
        }
        core::RunLoop::main().runUntil([&] { return done == kRequests; }, 60.0);
        if (done != kRequests) state.SkipWithError("requests did not all end");
    }
    state.counters["maxConcurrent"] = server.maxInFlight.load();
}

void queuedRequestsOurs(benchmark::State& state) { runBatch(state, "benchLimitTwo"); }

void queuedRequestsBaseline(benchmark::State& state) {
    ASIDataProvider::sharedASIDataProvider().setMaxConcurrentOperationCount(-1, "benchUnlimited");
    runBatch(state, "benchUnlimited");
}

}  // namespace

BENCHMARK(queuedRequestsOurs)->Name("QueuedRequests/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(queuedRequestsBaseline)->Name("QueuedRequests/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
