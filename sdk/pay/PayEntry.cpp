/*
 * Builds the order screen from a host's order and presents it; only the bank-card plug-in order is
 * wrapped in a navigation controller, because that plug-in pushes its own screens onto one.
 */
#include "sdk/pay/PayEntry.h"

#include <utility>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void PayEntry::present(payOrderViewController::Order order, std::optional<std::string> returnPlatformId,
                       const std::shared_ptr<ui::ViewController>& presenter) {
    if (!presenter) return;
    // Read before the order's fields are moved into the screen, since `order.platform` is empty
    // afterwards.
    const bool cardPlugin = order.platform == payOrderViewController::kCardPluginPlatform;
    auto screen = std::make_shared<payOrderViewController>();
    screen->payOrderInit(std::move(order.account), std::move(order.productname), std::move(order.orderno),
                         std::move(order.ordermoney), std::move(order.ordersource), std::move(order.platform));
    screen->setReturnPlatformId(std::move(returnPlatformId));
    if (!cardPlugin) {
        presenter->presentViewController(screen, true);
        return;
    }
    // gotoYinlian does nothing without a navigation controller, so this wrapper is what lets the
    // plug-in open.
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    navigation->view()->setFrame(ui::Screen::mainScreen().bounds());
    navigation->setNavigationBarHidden(true);
    presenter->presentViewController(navigation, true);
}
