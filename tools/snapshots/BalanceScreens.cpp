// Sample screens of the balance screen: the ring filling and the amount counting up, and both done.
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ViewController.h"
#include "services/balance/BalanceScene.h"
#include "shell/app/AppLook.h"
#include "shell/app/CustomNavigationController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The screen pushed over the home page, as the quick bar pushes it, filled with the demo subscriber's
// replies; the animations then run for `seconds` on a clock of the picture's own.
std::shared_ptr<ui::Window> balanceAfter(double seconds) {
    AppLook::install();
    auto& loop = core::RunLoop::main();
    const auto clock = std::make_shared<core::ManualClock>();
    loop.setClock(clock);

    auto home = std::make_shared<ui::ViewController>();
    home->setTitle("首页");
    auto stack = std::make_shared<CustomNavigationController>(home);
    auto window = snapshots::windowShowing(stack);
    // Loaded offline, so that no request goes out whose failure would race the replies below; the
    // no-network view is then taken away.
    auto& reachability = net::Reachability::shared();
    reachability.setProbe([] { return net::NetworkStatus::notReachable; });
    auto balance = std::make_shared<BalanceScene>();
    stack->pushViewController(balance, false);
    reachability.setProbe(nullptr);
    if (const auto offline = balance->noNetworkView()) offline->hideNoNetworkView();
    window->layoutIfNeeded();
    balance->showReplies(
        core::Value{{"code", 0},
                    {"value", {{"phone", "17088886666"}, {"customName", "周晓明"}, {"cardName", "宙卡畅享199"}}}},
        core::Value{{"code", 0}, {"value", 1280}},
        core::Value{{"code", 0},
                    {"value",
                     {{"voiceRemainSize", "612"}, {"msgRemainSize", "87"}, {"flowRemainSize", 13568.5},
                      {"showEndDate", "2026-12-31"}}}});
    clock->advance(seconds);
    loop.setClock(std::make_shared<core::RealClock>());
    window->layoutIfNeeded();
    return window;
}

const snapshots::Registration kBalanceFilling{"balance_filling", [] { return balanceAfter(0.5); }};

const snapshots::Registration kBalanceDone{"balance_done", [] { return balanceAfter(3.5); }};

}  // namespace
