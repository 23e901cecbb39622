/*
 * Serves the two web pay channels, Alipay's web page and TenPay, with one screen class. The nib
 * builder titles the common channel nib after the channel and hides its amount outlets.
 * requestFinished shows them again and builds the card grid. The pay button sends the plain order.
 * The channel's hand-off notification, observed by loadChannel, runs loadPayMentView, which opens
 * the order's pay page in a web page screen over this view.
 */
#include "sdk/channels/WebPayChannelViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/WebPayQuery.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"

namespace {

bool isPad() { return device::DeviceInfo::current().isPad; }

std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    auto screen = std::dynamic_pointer_cast<WebPayChannelViewController>(owner);
    // The title is empty when the owner is not this screen class.
    ChannelNib nib = ChannelNib::build(screen ? screen->channel().title : "");
    for (const auto& hidden : std::initializer_list<std::shared_ptr<ui::View>>{
             nib.uiLabelNeed, nib.uiLablePayValue, nib.uiLableUnit, nib.uiBtnPay, nib.uiLabelAccountDiscription,
             nib.uiLabelAccount, nib.uiLabelAccountBackground}) {
        hidden->setHidden(true);
    }
    if (screen) {
        screen->takeOutlets(nib);
        ChannelNib::connect(nib.uiBtnPay, screen, &WebPayChannelViewController::startPay);
        ChannelNib::connect(nib.backButton, screen, &WebPayChannelViewController::backToPayWayWindow);
    }
    return {nib.root};
}

}  // namespace

const WebPayChannel& WebPayChannel::alipayWebpage() {
    // The order is plateId, nibName, title, handOffNotification, pageTitle, padPageNib,
    // reenablesTouchesOnFailure; Alipay takes the tablet page nib but leaves touches alone on
    // failure.
    static const WebPayChannel channel{171, "iPhoneAlipayWebpagePayView", "支付宝网页支付",
                                       OrderNotifications::loadAliWebView, "支付宝网页支付", true, false};
    return channel;
}

const WebPayChannel& WebPayChannel::caiFuTong() {
    // TenPay is the reverse: always the phone page nib, and touches come back on a failed query.
    static const WebPayChannel channel{188, "iPhoneCaiFuTongPayView", "财付通支付",
                                       OrderNotifications::loadCaiFuTongView, "财付通支付", false, true};
    return channel;
}

WebPayChannelViewController::WebPayChannelViewController(const WebPayChannel& channel)
    : PayChannelScreen(channel.nibName, ChoiceLook::colours, "%.1f"), channel_(channel) {
    if (!ui::Nib::exists(channel.nibName)) ui::Nib::registerNib(channel.nibName, buildNib);
}

void WebPayChannelViewController::viewDidLoad() {
    PayChannelScreen::viewDidLoad();
    // loadChannel sends the amount-card query and observes this channel's hand-off notification.
    loadChannel(channel_.handOffNotification);
}

void WebPayChannelViewController::showOutlets() {
    for (const auto& outlet : std::initializer_list<std::shared_ptr<ui::View>>{
             uiLabelNeed, uiLablePayValue, uiLableUnit, uiBtnPay, uiLabelAccountDiscription, uiLabelAccount,
             uiLabelAccountBackground}) {
        if (outlet) outlet->setHidden(false);
    }
}

void WebPayChannelViewController::requestFinished(const std::optional<core::Value>& reply) {
    // A reply that was no JSON object is handled as a transfer failure.
    if (!reply) {
        requestFailed();
        return;
    }
    // The outlets show even for a refusal, so its toast appears over a full screen.
    showOutlets();
    // Paying needs a chosen card, whatever the reply held.
    if (uiBtnPay) uiBtnPay->setEnabled(false);
    // Any code but 1 is a refusal: its "message" is shown (empty when absent) and no grid is
    // built.
    if (core::intValue(reply->value("code", core::Value())) != 1) {
        MyToast::showWithText(core::stringMember(*reply, "message").value_or(""));
        return;
    }
    // Frames are in builder order (x, y, height, width), and a reply without "cards" builds from
    // an empty array.
    buildGrid(reply->value("cards", core::Value::array()), {20, 128, 10, 280}, {105, 250, 10, 10});
    // The pay button is enabled only when the grid made a first choice.
    if (uiBtnPay) uiBtnPay->setEnabled(clickObject.has_value());
    decideCaptcha();
    adjustPayView();
}

void WebPayChannelViewController::requestFailed() {
    if (channel_.reenablesTouchesOnFailure) view()->userInteractionEnabled = true;
    PayChannelScreen::requestFailed();
}

void WebPayChannelViewController::adjustPayView() {
    const auto payArea = view()->viewWithTag(kPayAreaTag);
    if (!payArea) return;
    payArea->setBackgroundColor(ui::Color::clearColor());
    // With a grid 120 points tall on a phone, the pay area's top lands at 300; before any grid is
    // built, gridHeight is 0, giving 180.
    AutoLayoutUtil::autoLayoutTopView(payArea, static_cast<std::int32_t>(gridHeight() + (isPad() ? 400 : 180)), nullptr);
}

void WebPayChannelViewController::startPay() { sendPlainOrder(); }

void WebPayChannelViewController::loadPayMentView() {
    const auto& order = KVRPToolConstants::getInstance().orderModel;
    // Without an order model, the URL is empty and the params are an empty object.
    payUrl = order ? order->getPayUrl() : "";
    params = order ? order->getPaymentParamsDic().value_or(core::Value::object()) : core::Value::object();
    const auto address = WebPayQuery::getOrderPaymentUrl(payUrl, params);
    // When no address can be built from the URL and params, a toast is shown and no page opens.
    if (!address) {
        MyToast::showWithText("订单生成失败!");
        return;
    }
    // Alipay on a tablet gets the pad nib, and every other case gets the phone nib.
    const bool padNib = channel_.padPageNib && isPad();
    webPage_ = std::make_shared<WebViewController>(padNib ? WebViewController::kPadNib : WebViewController::kPhoneNib);
    webPage_->m_title = channel_.pageTitle;
    webPage_->m_url = *address;
    // The page's view goes over this screen, and webPage_ keeps its controller until the next pay
    // replaces it.
    view()->addSubview(webPage_->view());
}

// The screen closes by taking its view out of the pay centre's.
void WebPayChannelViewController::backToPayWayWindow() { view()->removeFromSuperview(); }
