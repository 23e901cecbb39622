// The web view on the engine, against the engine alone:
// - BridgeRoundTrip1000: 1,000 page calls through the JavaScript bridge (page -> native -> value
//   read by the page), made by the page in one loop, beside 1,000 plain script evaluations from
//   native code (native -> page -> value read by native code).
// - PageLoad50KB: from the load request to did-finish for a 50 KB page from the loopback server, in
//   the app's web view beside a bare engine view in the same process; both views warm, loading the
//   same number of times, by turns.
// Needs a display (scripts/bench starts one when there is none).
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <webkit/webkit.h>

#include "bench/support/PairInTurns.h"
#include "platform/core/RunLoop.h"
#include "platform/web/MainContextSource.h"
#include "platform/web/WebView.h"
#include "shell/web/JSBridgeProxy.h"
#include "shell/web/WebBridge.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr int kCalls = 1000;

// A page at the operator platform's address (trusted by the app's settings), shown from a string.
struct BridgePage {
    std::shared_ptr<web::WebView> view = std::make_shared<web::WebView>();
    std::shared_ptr<JSBridgeProxy> proxy = std::make_shared<JSBridgeProxy>();
    bool bridged = false;

    BridgePage() {
        if (!web::WebView::isAvailable()) return;
        proxy->registerInterface(WebBridge::sharedBridge(), "PerchNookInterface");
        proxy->attachTo(view);
        view->loadHTMLString("<script>function getVorndal() { return 'ios_vornDal'; }</script>",
                             "https://api.vorndal.example/bench.html");
        core::RunLoop::main().runUntil([this] { return !view->isLoading(); }, 10.0);
        bridged = view->stringByEvaluatingJavaScriptFromString("PerchNookInterface.getVorndal()") == "ios_vornDal";
    }
};

BridgePage& bridgePage() {
    static BridgePage shown;
    return shown;
}

void bridgeRoundTripOurs(benchmark::State& state) {
    if (!bridgePage().bridged) return state.SkipWithError("the bench page has no bridge");
    const std::string loop = "var got; for (let i = 0; i < " + std::to_string(kCalls) +
                             "; ++i) got = PerchNookInterface.getVorndal(); got";
    for (auto _ : state) {
        auto result = bridgePage().view->stringByEvaluatingJavaScriptFromString(loop);
        benchmark::DoNotOptimize(result);
    }
}

void bridgeRoundTripBaseline(benchmark::State& state) {
    if (!bridgePage().bridged) return state.SkipWithError("the bench page has no bridge");
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            auto result = bridgePage().view->stringByEvaluatingJavaScriptFromString("getVorndal()");
            benchmark::DoNotOptimize(result);
        }
    }
}

const bool kBridgeRegistered = benchsupport::registerPairInTurns(
    "BridgeRoundTrip1000", bridgeRoundTripOurs, bridgeRoundTripBaseline, {5, 2}, [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond);
    });

// A 50 KB operator-style page: a long list of plans.
std::string fiftyKilobytePage() {
    std::string page = "<!doctype html><meta charset=utf-8><title>套餐</title><ul>";
    for (int i = 0; page.size() < 50 * 1024; ++i) {
        page += "<li class=plan><b>流量包 " + std::to_string(i) + "</b><span>20GB 当月有效</span><button>订购</button></li>";
    }
    return page + "</ul>";
}

testsupport::LoopbackServer& pageServer() {
    static testsupport::LoopbackServer server;
    static const bool routed = [] {
        server.route("GET", "/page.html",
                     testsupport::ScriptedReply{}.withBody(fiftyKilobytePage()).withContentType("text/html; charset=utf-8"));
        return true;
    }();
    (void)routed;
    return server;
}

// Every turn of either side loads the page this many times, so both sides time the same work.
constexpr int kLoadsPerTurn = 20;
constexpr int kTurns = 7;
// How long either side waits for one load before its turn fails.
constexpr double kLoadTimeLimit = 30.0;

class FinishCounter : public web::WebViewDelegate {
public:
    int finished = 0;
    int failed = 0;
    void webViewDidFinishLoad(web::WebView&) override { ++finished; }
    void webView(web::WebView&, const core::Error&) override { ++failed; }
};

// The app's web view, made once and warmed by a first load (engine processes started, the server's
// connection open), so that no turn pays for a start-up the other side does not.
struct OurPageView {
    std::shared_ptr<web::WebView> view = std::make_shared<web::WebView>(ui::Rect(0, 0, 375, 667));
    std::shared_ptr<FinishCounter> counter = std::make_shared<FinishCounter>();
    const std::string url = pageServer().url("/page.html");

    OurPageView() {
        view->setDelegate(counter);
        // As the container shows its pages: with a page script for the page's origin, which takes
        // the channel the engine's module gives every document.
        view->setPageScript("window.bench = send;", {pageServer().url("")});
        load();
    }

    // Answers whether the page finished loading; a failed load counts as no load at all.
    bool load() {
        const int finished = counter->finished;
        const int failed = counter->failed;
        view->loadRequest(web::URLRequest{url, {}, {}});
        const bool ended = core::RunLoop::main().runUntil(
            [&] { return counter->finished > finished || counter->failed > failed; }, kLoadTimeLimit);
        return ended && counter->failed == failed;
    }
};

// The bare engine's view at the same size in a window of its own, as the app's view is, with an
// ephemeral session of its own as the app's views share one; made once and warmed the same way.
struct BarePageView {
    WebKitWebView* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", webkit_network_session_new_ephemeral(), nullptr));
    GtkWidget* window = gtk_window_new();
    int finished = 0;
    bool failed = false;
    const std::string url = pageServer().url("/page.html");

    BarePageView() {
        gtk_window_set_default_size(GTK_WINDOW(window), 375, 667);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
        gtk_window_present(GTK_WINDOW(window));
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, int* count) {
                             if (event == WEBKIT_LOAD_FINISHED) ++*count;
                         }),
                         &finished);
        // The engine reports a failed load as finished too, after this.
        g_signal_connect(view, "load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError*, bool* flag) {
                             *flag = true;
                             return FALSE;
                         }),
                         &failed);
        load();
    }
    ~BarePageView() { gtk_window_destroy(GTK_WINDOW(window)); }

    // Answers whether the page finished loading without failing.
    bool load() {
        const int before = finished;
        failed = false;
        webkit_web_view_load_uri(view, url.c_str());
        const bool ended = web::MainContextSource::pumpUntil([&] { return finished > before; }, kLoadTimeLimit);
        return ended && !failed;
    }
};

void pageLoadOurs(benchmark::State& state) {
    if (!web::WebView::isAvailable()) return state.SkipWithError("no display");
    static OurPageView shown;
    for (auto _ : state) {
        if (!shown.load()) return state.SkipWithError("the page did not finish loading");
    }
}

void pageLoadBaseline(benchmark::State& state) {
    if (!web::WebView::isAvailable()) return state.SkipWithError("no display");
    static BarePageView shown;
    for (auto _ : state) {
        if (!shown.load()) return state.SkipWithError("the page did not finish loading");
    }
}

// By turns, so that both sides meet the same passing load on a shared machine.
const bool kPageLoadRegistered = benchsupport::registerPairInTurns(
    "PageLoad50KB", pageLoadOurs, pageLoadBaseline, {kTurns, kLoadsPerTurn}, [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond);
    });

}  // namespace

