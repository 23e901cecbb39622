#include "platform/web/MainContextSource.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtk/gtk.h>

#include "platform/core/Value.h"
#include "platform/web/ExpectedEngineMessages.h"

namespace web {
namespace {

// Enough to drain what one burst of engine messages makes ready, without starving the run loop's
// own tasks when the toolkit always has idle work.
constexpr int kIterationsPerDispatch = 64;
constexpr double kAnswerTimeLimit = 5.0;

}  // namespace

bool MainContextSource::install() {
    static const bool ready = [] {
        ExpectedEngineMessages::quiet();
        if (!gtk_init_check()) return false;
        core::RunLoop::main().addSource(std::make_shared<MainContextSource>());
        return true;
    }();
    return ready;
}

double MainContextSource::answerTimeLimit() {
    const char* text = std::getenv("VORNDAL_WEB_ANSWER_TIME_LIMIT");
    const double seconds = text ? core::doubleFromText(text) : 0.0;
    return seconds > 0 ? seconds : kAnswerTimeLimit;
}

bool MainContextSource::dispatchReady() {
    bool ran = false;
    for (int i = 0; i < kIterationsPerDispatch && g_main_context_iteration(nullptr, FALSE); ++i) ran = true;
    return ran;
}

void MainContextSource::wait(double seconds) {
    waitOnce(seconds);
    dispatchReady();
}

void MainContextSource::wakeUp() { g_main_context_wakeup(nullptr); }

double MainContextSource::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One blocking iteration, bounded by a timer of our own.
void MainContextSource::waitOnce(double seconds) {
    const auto milliseconds = static_cast<guint>(std::ceil(std::min(seconds, 3600.0) * 1000.0));
    GSource* timer = g_timeout_source_new(milliseconds);
    g_source_set_callback(timer, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timer, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
}

}  // namespace web
