#include "shell/app/PreviewHostActions.h"

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "sdk/account/KVRPLauncherViewController.h"
#include "sdk/core/VxComPlatform.h"
#include "services/catalogue/AppRecommendScene.h"
#include "services/settings/InviteFirendsScene.h"

namespace {

// The host's game and pay access, as the SDK's own virtual-currency shortfall opens the pay centre.
constexpr const char* kGameId = "36";
constexpr const char* kAccessId = "300";
constexpr const char* kAccessType = "9";

std::shared_ptr<ui::ViewController> presenter() { return ui::Application::sharedApplication().topMostViewController(); }

void openPayCenter() {
    // The pay centre tops up the account signed in to the SDK, which after a restart only its archive
    // knows; signed out, the SDK's sign-in opens, as a game asks its player to sign in first.
    if (!VxComPlatform::isLogin()) return VxComPlatform::quollLogin();
    VxComPlatform::showPayCenter(VxComPlatform::getPassport(), kGameId, kAccessId, kAccessType, 0, presenter());
}

void buyWithCoins() {
    VxComPlatform::quollUniPayAsyn("PREVIEW-1", "1001", "钻石礼包", "10", "游戏内道具", presenter());
}

// Pushes a storyboard scene onto the navigation controller on show, as a segue would.
void pushScene(const char* storyboardName, const char* identifier) {
    const auto window = ui::Application::sharedApplication().keyWindow();
    const auto navigation = window ? ui::NavigationController::visibleIn(window->rootViewController()) : nullptr;
    const auto storyboard = ui::Storyboard::storyboardWithName(storyboardName);
    auto scene = storyboard ? storyboard->instantiateViewControllerWithIdentifier(identifier) : nullptr;
    if (!navigation || !scene) return;
    scene->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(scene, true);
}

}  // namespace

std::vector<preview::HostAction> previewHostActions() {
    return {
        {"SDK 启动页", [] { KVRPLauncherViewController::showInWindow(); }},
        {"SDK 登录", [] { VxComPlatform::quollLogin(); }},
        {"SDK 支付中心", openPayCenter},
        {"SDK 栗栗币购买", buyWithCoins},
        {"应用推荐", [] { pushScene(AppRecommendScene::kStoryboardName, AppRecommendScene::kStoryboardIdentifier); }},
        {"邀请好友", [] { pushScene(InviteFirendsScene::kStoryboardName, InviteFirendsScene::kStoryboardIdentifier); }},
    };
}
