// A page's call through the JavaScript bridge (page -> native -> result read by the page) next to a
// plain script call of the same kind, 1,000 of each per iteration.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/RunLoop.h"
#include "platform/web/WebView.h"
#include "shell/web/JSBridgeProxy.h"
#include "shell/web/WebBridge.h"

namespace {

constexpr int kCalls = 1000;

// A page at the operator platform's address (trusted by the app's settings), shown from a string.
struct Page {
    std::shared_ptr<web::WebView> view = std::make_shared<web::WebView>();
    std::shared_ptr<JSBridgeProxy> proxy = std::make_shared<JSBridgeProxy>();

    Page() {
        proxy->registerInterface(WebBridge::sharedBridge(), "PerchNookInterface");
        proxy->attachTo(view);
        view->loadHTMLString("<script>function getVorndal() { return 'ios_vornDal'; }</script>",
                             "https://api.vorndal.example/bench.html");
        core::RunLoop::main().runUntil([this] { return !view->isLoading(); }, 10.0);
        bridged = view->stringByEvaluatingJavaScriptFromString("PerchNookInterface.getVorndal()") == "ios_vornDal";
    }
    bool bridged = false;
};

Page& page() {
    static Page shown;
    return shown;
}

// Evaluates `script` kCalls times per iteration in the bench page.
void evaluateRepeatedly(benchmark::State& state, const char* script) {
    if (!page().bridged) {
        state.SkipWithError("the bench page has no bridge");
        return;
    }
    auto& view = *page().view;
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            auto result = view.stringByEvaluatingJavaScriptFromString(script);
            benchmark::DoNotOptimize(result);
        }
    }
}

// A page call through the bridge to native code and back, beside a plain function of the page.
void roundTripOurs(benchmark::State& state) { evaluateRepeatedly(state, "PerchNookInterface.getVorndal()"); }
void roundTripBaseline(benchmark::State& state) { evaluateRepeatedly(state, "getVorndal()"); }

}  // namespace

BENCHMARK(roundTripOurs)->Name("BridgeRoundTrip1000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(roundTripBaseline)->Name("BridgeRoundTrip1000/baseline")->Unit(benchmark::kMillisecond);
