// The preview's cost for one frame of a full screen: the home tab of the launched app, with its
// banner, grid and goods from the stand-in services, drawn and encoded as the preview's mirror
// does (render at scale 2, then PNG).
// - PreviewFrameHome: drawing and encoding together, what each changed screen costs.
// - PreviewEncodeHome: the encoding alone, beside cairo's own PNG writer on the same surface.
// Needs a display for the web engine (scripts/bench starts one).
#include <cairo.h>

#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/LocalServices.h"
#include "bench/support/PairInTurns.h"
#include "platform/core/RunLoop.h"
#include "platform/preview/ScreenMirror.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/app/AppDelegate.h"

namespace {

// Long enough for the home tab's replies and pictures and for a launch advertisement's countdown
// (three seconds) and fade to pass.
constexpr double kSettleSeconds = 6;

struct HomeScreen {
    std::string whyNot;
    std::unique_ptr<benchsupport::LocalServices> services;
    std::shared_ptr<ui::Window> window;

    HomeScreen() {
        services = benchsupport::LocalServices::start(whyNot);
        if (!services) return;
        services->useInThisProcess();
        render::PangoTextMeasurer::install();
        auto app = std::make_shared<AppDelegate>();
        ui::Application::sharedApplication().launch(app);
        // A first launch shows the guide pages over the home tab; a person leaves them.
        app->firstPressed();
        core::RunLoop::main().runFor(kSettleSeconds);
        if (app->guideScrollerView() || app->tb()->selectedIndex() != 0) {
            whyNot = "the app does not show its home tab";
            return;
        }
        window = app->window();
    }
};

HomeScreen& homeScreen() {
    static HomeScreen screen;
    return screen;
}

std::optional<render::Picture> drawHome() {
    return render::Renderer{}.render(homeScreen().window, preview::ScreenMirror::kScale);
}

void previewFrame(benchmark::State& state) {
    if (!homeScreen().whyNot.empty()) return state.SkipWithError(homeScreen().whyNot.c_str());
    std::size_t pngBytes = 0;
    for (auto _ : state) {
        auto picture = drawHome();
        const auto png = picture ? picture->pngBytes() : core::Bytes{};
        pngBytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(pngBytes);
}

void encodeOurs(benchmark::State& state) {
    if (!homeScreen().whyNot.empty()) return state.SkipWithError(homeScreen().whyNot.c_str());
    const auto picture = drawHome();
    for (auto _ : state) {
        const auto png = picture->pngBytes();
        benchmark::DoNotOptimize(png.data());
    }
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void encodeBaseline(benchmark::State& state) {
    if (!homeScreen().whyNot.empty()) return state.SkipWithError(homeScreen().whyNot.c_str());
    const auto picture = drawHome();
    for (auto _ : state) {
        std::vector<unsigned char> png;
        cairo_surface_write_to_png_stream(picture->surface(), append, &png);
        benchmark::DoNotOptimize(png.data());
    }
}

const bool kEncode = benchsupport::registerPairInTurns("PreviewEncodeHome", encodeOurs, encodeBaseline, {3, 10},
                                                       [](benchmark::internal::Benchmark* b) {
                                                           b->Unit(benchmark::kMillisecond);
                                                       });

}  // namespace

BENCHMARK(previewFrame)->Name("PreviewFrameHome")->Unit(benchmark::kMillisecond);
