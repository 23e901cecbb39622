/*
 * Puts the Alipay app channel on the shared channel screen. The constructor registers a nib
 * factory that builds the common channel views plus a free-amount field, then wires the pay and
 * back buttons. viewDidLoad loads the channel's amount cards. The pay button runs the shared
 * amount checks and the order, and the order screen's pay step calls gotoAlipay. The app's reply
 * arrives in alipayFinished, which closes both screens and posts a recharge result only for status
 * "9000" or "6001".
 */
#include "sdk/channels/AliPayClientViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Nib.h"
#include "platform/vendor/AlipaySDK.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/pay/PayNotifications.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/OrderViewController.h"

namespace {

// gotoAlipay appends the user's platform id to this prefix to make the return scheme; with no id,
// the bare prefix is used.
constexpr const char* kReturnSchemePrefix = "AlipayQuollLYPay";

// The channel's nib: the common parts and, above the grid, the free-amount field.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    ChannelNib nib = ChannelNib::build("支付宝客户端支付");
    nib.addFreeAmountField(120, 36);
    // Outlets and actions are wired only when this screen type owns the nib; any other owner gets
    // the bare views.
    if (auto screen = std::dynamic_pointer_cast<AliPayClientViewController>(owner)) {
        screen->takeOutlets(nib);
        // The button holds the screen weakly, so a tap after the screen is gone does nothing.
        ChannelNib::connect(nib.uiBtnPay, screen, &AliPayClientViewController::startAlipayClientPay);
        ChannelNib::connect(nib.backButton, screen, &AliPayClientViewController::backToPayWayWindow);
    }
    return {nib.root};
}

}  // namespace

AliPayClientViewController::AliPayClientViewController() : PayChannelScreen(kNibName, ChoiceLook::images, "%.2f") {
    // The factory is registered only when no nib of that name exists yet, so later screens reuse
    // the first registration.
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void AliPayClientViewController::viewDidLoad() {
    PayChannelScreen::viewDidLoad();
    loadChannel(OrderNotifications::loadAlipayClientView);
}

void AliPayClientViewController::requestFinished(const std::optional<core::Value>& reply) { takeAmountCards(reply, 170); }

void AliPayClientViewController::startAlipayClientPay() { payCheckedAmount(); }

void AliPayClientViewController::gotoAlipay() {
    const auto& state = KVRPToolConstants::getInstance();
    // A missing order model is treated like an empty order string and ends in the failure toast.
    const std::string orderString = state.orderModel ? state.orderModel->getPaymentParamsSource() : "";
    // Without an order string the Alipay app has nothing to pay.
    if (orderString.empty()) {
        MyToast::showWithText("订单生成失败!");
        return;
    }
    // With platformid "42" the scheme is "AlipayQuollLYPay42".
    const std::string scheme = kReturnSchemePrefix + state.userInfo.platformid.value_or("");
    // The callback holds the screen: the payment's end is handled even if the pay centre let go.
    auto self = std::static_pointer_cast<AliPayClientViewController>(shared_from_this());
    vendor::AlipaySDK::defaultService().payOrder(orderString, scheme,
                                                 [self](const core::Value& resultDic) { self->alipayFinished(resultDic); });
}

void AliPayClientViewController::alipayFinished(const core::Value& resultDic) {
    // A reply that is not an object is ignored: no toast, no notification, and both screens stay
    // open.
    if (!resultDic.is_object()) return;
    auto& center = core::NotificationCenter::defaultCenter();
    const auto status = core::stringMember(resultDic, "resultStatus");
    // On success the order screen goes first, then the pay centre is asked to close this screen,
    // and only then is success posted.
    if (status == "9000") {
        MyToast::showWithText("支付成功");
        closeOrderScreen();
        backToPayWayWindow();
        center.post(PayNotifications::rechargeSucceeded);
        return;
    }
    // The service's memo is shown for every status other than success, before the cancel check.
    if (const auto memo = core::stringMember(resultDic, "memo"); memo && !memo->empty()) MyToast::showWithText(*memo);
    // Other statuses (failed, network, still processing) leave both screens open for another try.
    if (status != "6001") return;
    // A cancel closes both screens like a success but posts rechargeFailed.
    MyToast::showWithText("订单取消,请重新支付");
    closeOrderScreen();
    backToPayWayWindow();
    center.post(PayNotifications::rechargeFailed);
}

void AliPayClientViewController::closeOrderScreen() {
    // goBackTo runs only while an order screen is held; the reference is dropped either way, so a
    // second call does nothing.
    if (orderView) orderView->goBackTo();
    orderView.reset();
}

void AliPayClientViewController::backToPayWayWindow() {
    observations_.clear();
    core::NotificationCenter::defaultCenter().post(OrderNotifications::closeOrderView);
}
