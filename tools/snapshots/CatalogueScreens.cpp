// Sample screen of the app catalogue: the app recommendations with the resource server's file shown,
// pushed from the settings screen as its row does.
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Storyboard.h"
#include "services/catalogue/AppRecommendScene.h"
#include "shell/app/AppLook.h"
#include "shell/app/CustomNavigationController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

const snapshots::Registration kAppRecommend{"app_recommend", [] {
    AppLook::install();
    auto& loop = core::RunLoop::main();
    const auto clock = std::make_shared<core::ManualClock>();
    loop.setClock(clock);

    auto settings = std::make_shared<ui::ViewController>();
    settings->setTitle("设置");
    auto stack = std::make_shared<CustomNavigationController>(settings);
    auto window = snapshots::windowShowing(stack);
    auto scene = std::static_pointer_cast<AppRecommendScene>(
        ui::Storyboard::storyboardWithName(AppRecommendScene::kStoryboardName)
            ->instantiateViewControllerWithIdentifier(AppRecommendScene::kStoryboardIdentifier));
    stack->pushViewController(scene, false);
    // The screen's own request goes to the real resource server, which the tool does not reach: its
    // failure is let in first, so that it can't empty the list shown below.
    loop.runUntil([&] { return scene->items().has_value(); }, 20.0);
    // The icons stay on their placeholder: no picture server answers here.
    scene->showReply(core::Value{
        {"code", 0},
        {"value",
         {{{"sname", "袋鼬钱包"}, {"sdesc", "话费、流量一键充值，到账快"}, {"curl", "https://apps.example/1"}},
          {{"sname", "宙卡记账"}, {"sdesc", "每月账单自动记，花在哪里一目了然"}, {"curl", "https://apps.example/2"}},
          {{"sname", "栗栗乐园"}, {"sdesc", "用栗栗币换好礼"}, {"curl", "https://apps.example/3"}}}}});
    // Lets the indicator fade out.
    clock->advance(1.0);
    loop.setClock(std::make_shared<core::RealClock>());
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
