// Sample screen of the SDK's wait indicator: the pendulum over a screen, its left ball mid-swing.
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/widgets/PendulumView.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

const snapshots::Registration kPendulum{"sdk_pendulum_swinging", [] {
    auto& loop = core::RunLoop::main();
    const auto clock = std::make_shared<core::ManualClock>();
    loop.setClock(clock);

    auto screen = std::make_shared<ui::ViewController>();
    auto window = snapshots::windowShowing(screen);
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 80, window->bounds().width(), 30});
    title->textAlignment = ui::TextAlignment::Center;
    title->setText("一键登录");
    screen->view()->addSubview(title);

    // As the launcher shows it: over the whole window, grey, partly see-through.
    auto pendulum = PendulumView::create(window->bounds());
    pendulum->setBackgroundColor(ui::Color::lightGrayColor());
    pendulum->setAlpha(0.7);
    window->addSubview(pendulum);
    clock->advance(0.12);
    pendulum->stopAnimating();
    loop.setClock(std::make_shared<core::RealClock>());
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
