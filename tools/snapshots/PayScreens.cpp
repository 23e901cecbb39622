// Sample screens of the SDK's pay road: the order confirmation for the Alipay app and for the
// bank-card plug-in (in its bar-less navigation controller), and the two payment stand-ins' screens.
#include <memory>

#include "platform/ui/ViewController.h"
#include "platform/vendor/LTInterface.h"
#include "platform/vendor/OutcomePickerViewController.h"
#include "sdk/pay/PayEntry.h"
#include "sdk/pay/payOrderViewController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

const payOrderViewController::Order kOrder{"13800000000", "流量包 1GB（当月有效）", "QL20261213000731", "12.5",
                                           "partner=\"2088\"&out_trade_no=\"QL20261213000731\"&total_fee=\"12.50\"", "200"};

// The order screen as the pay entry presents it over an operator page.
std::shared_ptr<ui::Window> orderOverPage(payOrderViewController::Order order) {
    auto page = std::make_shared<ui::ViewController>();
    auto window = snapshots::windowShowing(page);
    PayEntry::present(std::move(order), "998", page);
    window->layoutIfNeeded();
    return window;
}

const snapshots::Registration kPayOrder{"pay_order_alipay", [] { return orderOverPage(kOrder); }};

const snapshots::Registration kPayOrderPlugin{"pay_order_bank_card_plugin", [] {
    auto order = kOrder;
    order.platform = "198";
    return orderOverPage(order);
}};

const snapshots::Registration kAlipayStandIn{"pay_alipay_stand_in", [] {
    return snapshots::windowShowing(std::make_shared<vendor::OutcomePickerViewController>(
        "支付宝", "订单 " + *kOrder.ordersource, [](vendor::PayOutcome) {}));
}};

const snapshots::Registration kPluginStandIn{"pay_bank_card_plugin_stand_in", [] {
    return snapshots::windowShowing(vendor::LTInterface::getHomeViewControllerWithType(0, *kOrder.ordersource, {}));
}};

}  // namespace
