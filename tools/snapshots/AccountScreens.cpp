// Sample screens of the account tab: signed in with its header filled, and signed out.
#include <memory>

#include "account/profile/AccountScene.h"
#include "common/session/ConfigUtils.h"
#include "common/session/LoginInfo.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The account tab as the third of three tabs. The run loop is not run, so the header's replies are
// handed over by hand.
std::shared_ptr<ui::Window> accountWindow(std::shared_ptr<AccountScene>& account) {
    account = std::make_shared<AccountScene>();
    // As the app's look gives every screen: nothing under the bars.
    account->edgesForExtendedLayout = ui::RectEdgeNone;
    auto stack = std::make_shared<ui::NavigationController>(account);
    stack->navigationBar()->barTintColor = ui::Color::rgb255(226, 25, 50);
    stack->navigationBar()->titleColor = ui::Color::whiteColor();
    stack->navigationBar()->setBarItemTintColor(ui::Color::whiteColor());
    stack->tabBarItem()->title = "我的";
    auto home = std::make_shared<ui::ViewController>();
    home->setTitle("首页");
    auto services = std::make_shared<ui::ViewController>();
    services->setTitle("服务");
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({home, services, stack});
    tabs->setSelectedIndex(2);
    auto window = snapshots::windowShowing(tabs);
    window->layoutIfNeeded();
    return window;
}

const snapshots::Registration kAccountSignedIn{"account_signed_in", [] {
    LoginInfo::sharedInstance().loginPhone = "17088886666";
    LoginInfo::sharedInstance().loginPassword = "demo";
    ConfigUtils::sharedInstance().isShowConsume = true;
    std::shared_ptr<AccountScene> account;
    auto window = accountWindow(account);
    account->showHeaderAnswers(core::Value{{"code", 0}, {"value", 1280}},
                               core::Value{{"code", 0},
                                           {"value", {{"phone", "17088886666"}, {"customName", "周晓明"}, {"cardName", "宙卡畅享199"}}}},
                               core::Value{{"code", 0}, {"value", 86}});
    window->layoutIfNeeded();
    LoginInfo::sharedInstance().loginPhone.reset();
    LoginInfo::sharedInstance().loginPassword.reset();
    ConfigUtils::sharedInstance().isShowConsume = false;
    return window;
}};

const snapshots::Registration kAccountSignedOut{"account_signed_out", [] {
    std::shared_ptr<AccountScene> account;
    return accountWindow(account);
}};

}  // namespace
