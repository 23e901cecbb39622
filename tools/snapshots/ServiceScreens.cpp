// Sample screens of the services tab, signed in on the demo card: each of its two segments.
#include <memory>

#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/LoginInfo.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "services/business/ServiceScene.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The tab as the second of three, signed in with the card's switches already loaded (so no
// blocking indicator waits for them). The run loop is not run.
std::shared_ptr<ui::Window> serviceWindow(int segment) {
    auto& user = LoginInfo::sharedInstance();
    user.loginPhone = "17088886666";
    user.loginPassword = "demo";
    user.cardType = "4";
    user.onlineConfigDict[HTTPLogicDataBuilder::baseURL() + "/mobile/querybill.html"] = "1";
    auto services = std::make_shared<ServiceScene>();
    // As the app's look gives every screen: nothing under the bars.
    services->edgesForExtendedLayout = ui::RectEdgeNone;
    auto stack = std::make_shared<ui::NavigationController>(services);
    stack->navigationBar()->barTintColor = ui::Color::rgb255(226, 25, 50);
    stack->navigationBar()->titleColor = ui::Color::whiteColor();
    stack->tabBarItem()->title = "服务";
    auto home = std::make_shared<ui::ViewController>();
    home->setTitle("首页");
    auto account = std::make_shared<ui::ViewController>();
    account->setTitle("我的");
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({home, stack, account});
    tabs->setSelectedIndex(1);
    auto window = snapshots::windowShowing(tabs);
    if (segment != 0) {
        services->segmentControl()->setSelectedSegmentIndex(segment);
        services->segmentChanged(services->segmentControl().get());
    }
    window->layoutIfNeeded();
    user.loginPhone.reset();
    user.loginPassword.reset();
    return window;
}

const snapshots::Registration kServiceQueries{"service_tab_queries", [] { return serviceWindow(0); }};
const snapshots::Registration kServiceProcesses{"service_tab_processes", [] { return serviceWindow(1); }};

}  // namespace
