// Sample screens of the pay centre's channels: the Alipay app channel with its amount grid, a typed
// amount and its order screen; TenPay's grid; and the web pay page over the order screen. The amount
// cards are handed to the screens as the pay service's reply would bring them.
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/ui/Touches.h"
#include "platform/web/WebView.h"
#include "sdk/channels/AliPayClientViewController.h"
#include "sdk/channels/CaiFuTongPayViewController.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderViewController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The reply in the pay service's shape: code 1 and six cards on platform "200", the plate id that
// usePayContext sets for Alipay. MONEY is ten times PRICE on each card; for example, ID 12 costs 5
// and gives 50.
constexpr const char* kCards = R"({"code":1,"cards":[
    {"ID":9,"MONEY":1,"PRICE":0.1,"CURRENCY_NAME":"栗栗币","CARD_NAME":"单位卡","PLATMENT_ID":"200"},
    {"ID":11,"MONEY":10,"PRICE":1,"CURRENCY_NAME":"栗栗币","CARD_NAME":"10栗栗币","PLATMENT_ID":"200"},
    {"ID":12,"MONEY":50,"PRICE":5,"CURRENCY_NAME":"栗栗币","CARD_NAME":"50栗栗币","PLATMENT_ID":"200"},
    {"ID":13,"MONEY":100,"PRICE":10,"CURRENCY_NAME":"栗栗币","CARD_NAME":"100栗栗币","PLATMENT_ID":"200"},
    {"ID":14,"MONEY":300,"PRICE":30,"CURRENCY_NAME":"栗栗币","CARD_NAME":"300栗栗币","PLATMENT_ID":"200"},
    {"ID":15,"MONEY":500,"PRICE":50,"CURRENCY_NAME":"栗栗币","CARD_NAME":"500栗栗币","PLATMENT_ID":"200"}]})";

// Its orderNo and channel are the same ones printed in kPayPage, and its payUrl is the base URL
// the web page is loaded with.
constexpr const char* kOrder = R"({"msgcode":1,"orderNo":"SDK20261213001","paymentPlatform":{"name":"支付宝"},
    "cardType":{"name":"50栗栗币","point":50,"price":5},"passport":{"account":"17088886666"},
    "payUrl":"https://pay.vorndal.example/pay/web","paymentParams":{"orderNo":"SDK20261213001","channel":"171"}})";

// The page the web pay screen loads in place of a real cashier, with fixed inline styles so the
// picture stays the same from run to run.
constexpr const char* kPayPage = R"(<!doctype html>
<meta name="viewport" content="width=device-width">
<style>
  body { margin: 0; font: 15px sans-serif; background: #f4f4f4; color: #333; }
  header { background: #1677ff; color: #fff; padding: 14px 16px; font-size: 18px; }
  main { padding: 16px; line-height: 1.8; }
  .card { background: #fff; border-radius: 6px; padding: 14px; margin-bottom: 12px; }
  button { width: 100%; padding: 10px; border: 0; border-radius: 4px; background: #1677ff; color: #fff; font-size: 16px; }
</style>
<header>支付宝收银台</header>
<main><div class="card"><div>orderNo：SDK20261213001</div><div>channel：171</div></div>
<button>确认付款</button></main>)";

// Pay state lives in a singleton that is shared between builds. Every screen here calls this
// first, so a plate id or name left by another build is overwritten.
void usePayContext(int plateId, const char* name) {
    auto& state = KVRPToolConstants::getInstance();
    state.payAccount = "17088886666";
    state.payAccessId = "300";
    state.payAccessType = "9";
    state.payGameId = "36";
    state.currPlateId = plateId;
    state.plateName = name;
}

// The channel screen presented over the pay centre's place, its amount cards arrived.
template <class Screen>
std::shared_ptr<ui::Window> showWithCards(const std::shared_ptr<Screen>& screen) {
    // The channel is presented over a plain root without animation. Its loading indicator is then
    // stopped, and only after that are the cards handed in, so the grid is built from kCards.
    auto window = snapshots::windowShowing(std::make_shared<ui::ViewController>());
    window->rootViewController()->presentViewController(screen, false);
    QuollUtil::stopLoading(screen->view());
    screen->requestFinished(core::parseJson(kCards));
    window->layoutIfNeeded();
    return window;
}

const snapshots::Registration kAlipayClient{"pay_channel_alipay_client", [] {
    usePayContext(200, "支付宝");
    return showWithCards(std::make_shared<AliPayClientViewController>());
}};

const snapshots::Registration kAlipayClientTyped{"pay_channel_alipay_client_typed_amount", [] {
    usePayContext(200, "支付宝");
    auto screen = std::make_shared<AliPayClientViewController>();
    auto window = showWithCards(screen);
    // The field is focused, typed into and resigned in the order a user would act, so it ends
    // unfocused and holds "50".
    screen->pmoneyTextfile->becomeFirstResponder();
    ui::Touches::typeText(screen->pmoneyTextfile, "50");
    screen->pmoneyTextfile->resignFirstResponder();
    return window;
}};

const snapshots::Registration kAlipayClientOrder{"pay_channel_alipay_client_order", [] {
    usePayContext(200, "支付宝");
    auto screen = std::make_shared<AliPayClientViewController>();
    auto window = showWithCards(screen);
    // The order model is set on the singleton before the OrderViewController is made and its view
    // loaded.
    KVRPToolConstants::getInstance().orderModel = std::make_shared<const OrderModel>(*core::parseJson(kOrder));
    // Held by the screen alone (showOver would keep it for as long as the picture's window lives).
    screen->orderView = std::make_shared<OrderViewController>();
    // Only the order view is added over the channel's view. The controller stays alive through
    // screen->orderView.
    screen->view()->addSubview(screen->orderView->view());
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kTenPay{"pay_channel_tenpay", [] {
    usePayContext(188, "财付通");
    auto screen = std::make_shared<CaiFuTongPayViewController>();
    auto window = showWithCards(screen);
    // Taps the button at index 2 of the grid built from kCards, so the picture shows an amount
    // chosen.
    ui::Touches::tap(screen->gridButtons()[2]);
    return window;
}};

const snapshots::Registration kWebPayPage{"pay_channel_web_pay_page", []() -> std::shared_ptr<ui::View> {
    // With no web view available the builder returns null. The explicit return type lets this
    // nullptr and the window share one type.
    if (!web::WebView::isAvailable()) return nullptr;
    usePayContext(171, "支付宝网页");
    auto page = std::make_shared<WebViewController>(WebViewController::kPhoneNib);
    page->m_title = "支付宝网页支付";
    page->m_url = "about:blank";
    auto window = snapshots::windowShowing(page);
    auto& loop = core::RunLoop::main();
    auto& view = *page->webView();
    // Waits up to 10 seconds for the about:blank load started by showing the page to finish, so it
    // cannot replace the HTML loaded next.
    loop.runUntil([&] { return !view.isLoading(); }, 10.0);
    view.loadHTMLString(kPayPage, "https://pay.vorndal.example/pay/web");
    // A second wait, again up to 10 seconds, for the HTML to finish loading before the spinner is
    // stopped and the snapshot is updated.
    loop.runUntil([&] { return !view.isLoading(); }, 10.0);
    QuollUtil::stopLoading(page->view());
    view.updateSnapshot();
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
