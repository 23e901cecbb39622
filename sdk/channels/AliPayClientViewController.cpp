#include "sdk/channels/AliPayClientViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/vendor/AlipaySDK.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/pay/PayNotifications.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/OrderViewController.h"

namespace {

constexpr const char* kReturnSchemePrefix = "AlipayQuollLYPay";

// The channel's nib: the common parts and, above the grid, the free-amount field on its background.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    ChannelNib nib = ChannelNib::build("支付宝客户端支付");
    const double width = ui::Screen::mainScreen().bounds().width();
    auto userBackground = std::make_shared<ui::ImageView>(ui::Rect{0, 74, width, 36});
    nib.root->insertSubviewBelow(userBackground, nib.uiLabelAccountBackground);
    auto amountBackground = std::make_shared<ui::ImageView>(ui::Rect{(width - 280) / 2 + 30, 120, 240, 36});
    amountBackground->setBackgroundColor(ui::Color::whiteColor());
    amountBackground->layer().cornerRadius = 4;
    nib.root->addSubview(amountBackground);
    auto amountField = std::make_shared<ui::TextField>(ui::Rect{(width - 280) / 2 + 40, 120, 220, 36});
    amountField->placeholder = "其他金额（元）";
    amountField->keyboardType = ui::KeyboardType::NumberPad;
    amountField->returnKeyType = ui::ReturnKeyType::Done;
    nib.root->addSubview(amountField);

    if (auto screen = std::dynamic_pointer_cast<AliPayClientViewController>(owner)) {
        screen->takeOutlets(nib);
        screen->userbackgroundImage = userBackground;
        screen->pmbackgroundImage = amountBackground;
        screen->pmoneyTextfile = amountField;
        ChannelNib::connect(nib.uiBtnPay, screen, &AliPayClientViewController::startAlipayClientPay);
        ChannelNib::connect(nib.backButton, screen, &AliPayClientViewController::backToPayWayWindow);
    }
    return {nib.root};
}

}  // namespace

AliPayClientViewController::AliPayClientViewController() : PayChannelScreen(kNibName, ChoiceLook::images, "%.2f") {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void AliPayClientViewController::viewDidLoad() {
    PayChannelScreen::viewDidLoad();
    loadChannel(OrderNotifications::loadAlipayClientView);
    if (pmoneyTextfile) {
        pmoneyTextfile->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
        pmoneyTextfile->tag = kFreeAmountFieldTag;
    }
    ischoose = true;
}

void AliPayClientViewController::requestFinished(const std::optional<core::Value>& reply) {
    if (!reply) {
        requestFailed();
        return;
    }
    if (core::intValue(reply->value("code", core::Value())) != 1) {
        MyToast::showWithText(core::stringMember(*reply, "message").value_or(""));
        return;
    }
    core::Value cards = reply->value("cards", core::Value::array());
    takeUnitCard(cards);
    const float x = static_cast<float>((ui::Screen::mainScreen().bounds().width() - 280) * 0.5 + 10);
    buildGrid(cards, {x, 170, 10, 280}, {105, 250, 10, 10});
    if (pAllButtonInfoMap.empty()) clickObject = firstObject;
    decideCaptcha();
    adjustPayView();
}

void AliPayClientViewController::adjustPayView() {
    const auto payArea = view()->viewWithTag(kPayAreaTag);
    if (!payArea) return;
    payArea->setBackgroundColor(ui::Color::clearColor());
    if (device::DeviceInfo::current().isPad) {
        AutoLayoutUtil::autoLayoutTopView(payArea, static_cast<std::int32_t>(gridHeight() + 400), nullptr);
        return;
    }
    AutoLayoutUtil::autoLayoutBottomView(payArea, ui::Screen::mainScreen().bounds().height() < 560 ? 10 : 50, view());
}

void AliPayClientViewController::startAlipayClientPay() {
    if (const auto refusal = amountRefusal()) {
        MyToast::showWithTextBottomOffset(*refusal, 10);
        return;
    }
    sendPlainOrder();
}

void AliPayClientViewController::gotoAlipay() {
    const auto& state = KVRPToolConstants::getInstance();
    const std::string orderString = state.orderModel ? state.orderModel->getPaymentParamsSource() : "";
    // Without an order string the Alipay app has nothing to pay.
    if (orderString.empty()) {
        MyToast::showWithText("订单生成失败!");
        return;
    }
    const std::string scheme = kReturnSchemePrefix + state.userInfo.platformid.value_or("");
    // The callback holds the screen: the payment's end is handled even if the pay centre let go.
    auto self = std::static_pointer_cast<AliPayClientViewController>(shared_from_this());
    vendor::AlipaySDK::defaultService().payOrder(orderString, scheme,
                                                 [self](const core::Value& resultDic) { self->alipayFinished(resultDic); });
}

void AliPayClientViewController::alipayFinished(const core::Value& resultDic) {
    if (!resultDic.is_object()) return;
    auto& center = core::NotificationCenter::defaultCenter();
    const auto status = core::stringMember(resultDic, "resultStatus");
    if (status == "9000") {
        MyToast::showWithText("支付成功");
        closeOrderScreen();
        backToPayWayWindow();
        center.post(PayNotifications::rechargeSucceeded);
        return;
    }
    if (const auto memo = core::stringMember(resultDic, "memo"); memo && !memo->empty()) MyToast::showWithText(*memo);
    // Other statuses (failed, network, still processing) leave both screens open for another try.
    if (status != "6001") return;
    MyToast::showWithText("订单取消,请重新支付");
    closeOrderScreen();
    backToPayWayWindow();
    center.post(PayNotifications::rechargeFailed);
}

void AliPayClientViewController::closeOrderScreen() {
    if (orderView) orderView->goBackTo();
    orderView.reset();
}

void AliPayClientViewController::backToPayWayWindow() {
    observations_.clear();
    core::NotificationCenter::defaultCenter().post(OrderNotifications::closeOrderView);
}
