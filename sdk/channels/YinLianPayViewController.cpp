#include "sdk/channels/YinLianPayViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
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

// The channel's nib: the common parts and, above the grid, the typed-amount field on its background.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    ChannelNib nib = ChannelNib::build("银联卡支付");
    const double width = ui::Screen::mainScreen().bounds().width();
    auto userBackground = std::make_shared<ui::ImageView>(ui::Rect{0, 74, width, 36});
    nib.root->insertSubviewBelow(userBackground, nib.uiLabelAccountBackground);
    auto amountBackground = std::make_shared<ui::ImageView>(ui::Rect{(width - 280) / 2 + 30, 130, 240, 40});
    amountBackground->setBackgroundColor(ui::Color::whiteColor());
    amountBackground->layer().cornerRadius = 4;
    nib.root->addSubview(amountBackground);
    auto amountField = std::make_shared<ui::TextField>(ui::Rect{(width - 280) / 2 + 40, 130, 220, 40});
    amountField->placeholder = "其他金额（元）";
    amountField->keyboardType = ui::KeyboardType::NumberPad;
    amountField->returnKeyType = ui::ReturnKeyType::Done;
    nib.root->addSubview(amountField);

    if (const auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
        screen->uiLabelNeed = nib.uiLabelNeed;
        screen->uiLablePayValue = nib.uiLablePayValue;
        screen->uiLableUnit = nib.uiLableUnit;
        screen->uiBtnPay = nib.uiBtnPay;
        screen->uiLabelAccountDiscription = nib.uiLabelAccountDiscription;
        screen->uiLabelAccount = nib.uiLabelAccount;
        screen->uiLabelAccountBackground = nib.uiLabelAccountBackground;
        screen->userbackgroundImage = userBackground;
        screen->pmbackgroundImage = amountBackground;
        screen->pmoneyTextfile = amountField;
        screen->loadingview = nib.loadingview;
        ChannelNib::connect(nib.uiBtnPay, screen, &Screen::startYinLianPay);
        ChannelNib::connect(nib.backButton, screen, &Screen::backToPayWayWindow);
    }
    return {nib.root};
}

}  // namespace

Screen::YinLianPayViewController() : PayChannelScreen(kNibName, ChoiceLook::images, "%.2f") {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void Screen::viewDidLoad() {
    PayChannelScreen::viewDidLoad();
    if (const auto divider = view()->viewWithTag(DynamicButtonViewController::kSeparatorTag)) {
        AutoLayoutUtil::setUIview_H(divider, 1);
    }
    loadChannel(OrderNotifications::loadYinLianView);
    if (pmoneyTextfile) {
        pmoneyTextfile->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
        pmoneyTextfile->tag = kFreeAmountFieldTag;
    }
    ischoose = true;
}

void Screen::requestFinished(const std::optional<core::Value>& reply) {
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
    const float x = static_cast<float>((ui::Screen::mainScreen().bounds().width() - 280) / 2 + 10);
    buildGrid(cards, {x, 192, 10, 280}, {105, 250, 10, 10});
    if (pAllButtonInfoMap.empty()) clickObject = firstObject;
    decideCaptcha();
    adjustPayView();
}

void Screen::adjustPayView() {
    const auto root = view();
    const auto payArea = root->viewWithTag(kPayAreaTag);
    if (!payArea) return;
    payArea->setBackgroundColor(ui::Color::clearColor());
    if (device::DeviceInfo::current().isPad) {
        AutoLayoutUtil::autoLayoutTopView(payArea, static_cast<std::int32_t>(gridHeight() + 400), nullptr);
        return;
    }
    AutoLayoutUtil::autoLayoutBottomView(payArea, ui::Screen::mainScreen().bounds().height() < 560 ? 10 : 50, root);
}

void Screen::startYinLianPay() {
    if (const auto refusal = amountRefusal()) {
        MyToast::showWithTextBottomOffset(*refusal, 10);
        return;
    }
    sendPlainOrder();
}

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
    if (orderView) orderView->goBackTo();
    orderView.reset();
    backToPayWayWindow();
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(OrderNotifications::closeOrderView);
    center.post(PayNotifications::rechargeSucceeded);
}

// The pay centre also dismisses on closeOrderView; a second dismissal finds nothing and does nothing.
void Screen::backToPayWayWindow() { dismissViewControllerAnimated(true); }
