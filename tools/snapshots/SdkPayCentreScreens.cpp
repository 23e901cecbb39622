// Sample screens of the SDK's pay centre: the channel list, the centre that could not reach its
// service, a channel's amount grid and the order screen laid over a channel.
#include <memory>

#include "platform/net/HttpRequest.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderViewController.h"
#include "sdk/paycentre/PayTitleBar.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "sdk/widgets/DynamicButtonViewController.h"
#include "sdk/widgets/QuollCoinScreen.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// A channel screen as the channels lay one out: a title bar and the amount grid under it.
class SampleChannelScreen : public QuollCoinScreen {
public:
    void loadView() override {
        const ui::Rect screen = ui::Screen::mainScreen().bounds();
        auto root = std::make_shared<ui::View>(screen);
        root->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
        root->addSubview(PayTitleBar::make(screen.width(), "支付宝").view);
        auto hint = std::make_shared<ui::Label>(ui::Rect{20, 84, screen.width() - 40, 30});
        hint->setText("充值账号：17088886666");
        root->addSubview(hint);
        setView(root);
    }
    void chooseQuollCoin(const std::shared_ptr<ui::View>& /*button*/) override {}
};

core::Value sampleCards() {
    core::Value cards = core::Value::array();
    const int money[] = {10, 50, 100, 300, 500, 1000};
    for (int i = 0; i < 6; ++i) {
        cards.push_back({{"ID", 101 + i}, {"PRICE", money[i] / 10}, {"MONEY", money[i]}, {"CURRENCY_NAME", "栗栗币"},
                         {"CARD_NAME", std::to_string(money[i]) + "栗栗币"}, {"PLATMENT_ID", "200"}});
    }
    return cards;
}

std::shared_ptr<SampleChannelScreen> channelWithGrid() {
    auto channel = std::make_shared<SampleChannelScreen>();
    ButtonInfoMap cards;
    DynamicButtonViewController grid;
    grid.initiPhoneBackgroundLabelPosition(20, 128, 10, ui::Screen::mainScreen().bounds().width() - 40);
    grid.cookButtons(sampleCards(), cards, channel);
    return channel;
}

// The pay centre presented over a plain screen, in a window of its own.
struct ShownPayCentre {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PayWayViewController> centre;
};

ShownPayCentre shownPayCentre() {
    auto host = std::make_shared<ui::ViewController>();
    auto window = snapshots::windowShowing(host);
    auto centre = std::make_shared<PayWayViewController>();
    host->presentViewController(centre, false);
    return {window, centre};
}

const snapshots::Registration kPayCentre{"sdk_pay_centre_channels", [] {
    const auto [window, centre] = shownPayCentre();
    const auto channel = [](const char* id, const char* name, const char* description) {
        return core::Value{{"name", name}, {"description", description}, {"imageName", "pay_" + std::string(id)},
                           {"platformId", id}, {"extra", ""}};
    };
    centre->showChannels(core::Value{{"payStates",
                                      {channel("200", "支付宝", "推荐有支付宝账号的用户使用"),
                                       channel("171", "支付宝网页", "无需安装支付宝客户端"),
                                       channel("100", "栗栗币充值卡", "使用栗栗币充值卡充值"),
                                       channel("198", "银行卡", "支持储蓄卡、信用卡，无需开通网银")}}});
    window->layoutIfNeeded();
    return window;
}};

// The pay centre when the web platform could not be reached: no channels, and the toast that says so.
const snapshots::Registration kPayCentreUnreachable{"sdk_pay_centre_unreachable", [] {
    const auto [window, centre] = shownPayCentre();
    centre->requestFailed(*net::HttpRequest::create("http://127.0.0.1:9/"));
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kAmountGrid{"sdk_pay_channel_amount_grid", [] {
    auto window = snapshots::windowShowing(channelWithGrid());
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kOrder{"sdk_pay_order", [] {
    auto channel = channelWithGrid();
    auto window = snapshots::windowShowing(channel);
    auto& state = KVRPToolConstants::getInstance();
    state.plateName = "支付宝";
    state.orderModel = std::make_shared<const OrderModel>(core::Value{
        {"msgcode", 1},
        {"orderNo", "SDK20261213001"},
        {"paymentPlatform", {{"name", "支付宝"}}},
        {"cardType", {{"name", "100栗栗币"}, {"point", 100}, {"price", 10}}},
        {"passport", {{"account", "17088886666"}}}});
    // Only its view is drawn: the controller, which would keep itself while shown, goes.
    channel->view()->addSubview(std::make_shared<OrderViewController>()->view());
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
