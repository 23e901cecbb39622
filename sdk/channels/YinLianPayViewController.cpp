#include "sdk/channels/YinLianPayViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/vendor/LTInterface.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/UpompResultParser.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/pay/PayNotifications.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/OrderViewController.h"
#include "sdk/widgets/DynamicButtonViewController.h"

namespace {

using Screen = YinLianPayViewController;

// The channel's nib: the common parts and, above the grid, the free-amount field.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    ChannelNib nib = ChannelNib::build("银联卡支付");
    nib.addFreeAmountField(130, 40);
    if (const auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
        screen->takeOutlets(nib);
        ChannelNib::connect(nib.uiBtnPay, screen, &Screen::startYinLianPay);
        ChannelNib::connect(nib.backButton, screen, &Screen::backToPayWayWindow);
    }
    return {nib.root};
}

}  // namespace

Screen::YinLianPayViewController() : PayChannelScreen(kNibName, ChoiceLook::images, "%.2f") {
    typingAlwaysLeavesTheGrid_ = true;
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void Screen::viewDidLoad() {
    PayChannelScreen::viewDidLoad();
    if (const auto divider = view()->viewWithTag(DynamicButtonViewController::kSeparatorTag)) {
        AutoLayoutUtil::setUIview_H(divider, 1);
    }
    loadChannel(OrderNotifications::loadYinLianView);
}

void Screen::requestFinished(const std::optional<core::Value>& reply) { takeAmountCards(reply, 192); }

void Screen::startYinLianPay() { payCheckedAmount(); }

void Screen::gotoYinLianPay() {
    const auto& order = KVRPToolConstants::getInstance().orderModel;
    const auto params = order ? order->getPaymentParamsDic() : std::nullopt;
    const auto orderString = params ? core::stringMember(*params, kPluginOrderKey) : std::nullopt;
    // Without its order string the plug-in has nothing to pay.
    if (!orderString || orderString->empty()) {
        MyToast::showWithText("订单生成失败!");
        return;
    }
    const auto navigation = navigationController();
    if (!navigation) return;
    const auto self = std::static_pointer_cast<Screen>(shared_from_this());
    if (const auto plugin = vendor::LTInterface::getHomeViewControllerWithType(
            0, *orderString, std::static_pointer_cast<vendor::LTInterfaceDelegate>(self))) {
        navigation->pushViewController(plugin, false);
    }
}

void Screen::handOff() { gotoYinLianPay(); }

void Screen::returnWithResult(const std::string& result) { praseXML(result); }

void Screen::praseXML(const std::string& xml) {
    // A result that is not well-formed tells nothing about the payment, like one without its record.
    const auto result = UpompResultParser::parse(xml);
    if (!result.record) {
        MyToast::showWithText("支付取消");
        return;
    }
    if (core::stringMember(*result.record, "respCode") != "0000") {
        MyToast::showWithText(core::stringMember(*result.record, "respDesc").value_or(""));
        return;
    }
    // Paid: the person is told, as on the Alipay road, and both this screen and the pay centre that
    // presented it close.
    const auto navigation = navigationController();
    const auto payCentre = navigation ? navigation->presentingViewController() : nullptr;
    MyToast::showWithText("支付成功");
    if (orderView) orderView->goBackTo();
    orderView.reset();
    backToPayWayWindow();
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(OrderNotifications::closeOrderView);
    center.post(PayNotifications::rechargeSucceeded);
    // Presenting nothing now, the pay centre dismisses itself.
    if (payCentre && !payCentre->presentedViewController()) payCentre->dismissViewControllerAnimated(true);
}

// The pay centre also dismisses on closeOrderView; a second dismissal finds nothing and does nothing.
void Screen::backToPayWayWindow() { dismissViewControllerAnimated(true); }
