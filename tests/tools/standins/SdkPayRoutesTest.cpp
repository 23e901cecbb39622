// The SDK's pay centre, orders and virtual-currency purchase, made by the app's own code, against
// the stand-ins.
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/core/VxComPlatform.h"
#include "sdk/paycentre/KVRPOrderRequest.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/PayHttpRequest.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/standins/StandinsFixture.h"
#include "tools/standins/DemoSubscriber.h"

namespace {

class SdkPayRoutesTest : public standinstest::StandinsFixture {
protected:
    void SetUp() override {
        StandinsFixture::SetUp();
        pointTheAppAtTheStandins();
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        host = std::make_shared<ui::ViewController>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
    }

    void TearDown() override {
        testsupport::manualClock().advance(5.0);
        core::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<const OrderModel> createOrder(const std::string& cardTypeId, const std::string& paymentId = "200",
                                                  const std::string& amount = "1") {
        int replies = 0;
        auto observation = core::NotificationCenter::defaultCenter().addObserver(
            OrderNotifications::orderParamBack, nullptr, [&](const core::Notification&) { ++replies; });
        std::make_shared<KVRPOrderRequest>()->httpRequestInit(
            {.accessId = "300", .accessType = "9", .productName = "100栗栗币", .cardTypeId = cardTypeId,
             .paymentId = paymentId, .gameId = "36", .passport = demo.account, .retypePassport = demo.account,
             .amount = amount},
            false);
        core::RunLoop::main().runUntil([&] { return replies > 0; }, 5.0);
        return KVRPToolConstants::getInstance().orderModel;
    }

    standins::DemoSubscriber demo;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
};

TEST_F(SdkPayRoutesTest, ThePayCentreListsTheChannelsAndAnOrderIsCreatedForACard) {
    VxComPlatform::showPayCenter(demo.account, "36", "300", "9", 0, host);
    const auto centre = std::dynamic_pointer_cast<PayWayViewController>(host->presentedViewController());
    ASSERT_TRUE(centre);
    core::RunLoop::main().runUntil([&] { return !centre->data.empty(); }, 5.0);
    std::vector<std::string> ids;
    for (const auto& channel : centre->data) ids.push_back(channel.plateId);
    EXPECT_EQ(ids, (std::vector<std::string>{"200", "100", "198"}));
    EXPECT_FALSE(QuollUtil::isShowCode()) << "the stand-ins ask for no captcha";

    const auto order = createOrder("103");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->getMsgCode(), 1);
    EXPECT_EQ(order->getProduct(), "支付宝");
    EXPECT_EQ(order->getAccount(), demo.account);
    EXPECT_EQ(order->getMoney(), 100);
    EXPECT_EQ(order->getPrice(), 10);
    EXPECT_NE(order->getPaymentParamsSource().find(order->getOrderNo()), std::string::npos);

    const auto refused = createOrder("999");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->getMsgCode(), 0);
    EXPECT_EQ(refused->getMessage(), "充值卡类型不存在");
}

// The screens that take a typed amount order it as so many of the first card, when its MONEY is 1.
TEST_F(SdkPayRoutesTest, ChannelsThatTakeATypedAmountListTheUnitCardFirstAndOrderAnyNumberOfIt) {
    httplib::Client http(server->origin());
    for (const std::string channel : {"200", "198"}) {
        const auto reply = http.Post("/m/ajax/cards/query/36/" + channel);
        ASSERT_TRUE(reply) << channel;
        const auto cards = core::parseJson(reply->body).value_or(core::Value())["cards"];
        ASSERT_TRUE(cards.is_array() && !cards.empty()) << channel;
        EXPECT_EQ(cards.front()["MONEY"], 1) << channel;

        const auto order = createOrder(std::to_string(cards.front()["ID"].get<int>()), channel, "25");
        ASSERT_TRUE(order) << channel;
        EXPECT_EQ(order->getMsgCode(), 1) << channel << " " << order->getMessage();
        EXPECT_EQ(order->getMoney(), 25) << channel;
        EXPECT_EQ(order->getPrice(), 25) << channel;
    }
}

TEST_F(SdkPayRoutesTest, ASignedInUserBuysWithTheBalanceOrIsOfferedATopUp) {
    VxComPlatform::quollInit("1", "998", "1.0.0");
    int signedIn = 0;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        "VxcLoginSucceedNotification", nullptr, [&](const core::Notification&) { ++signedIn; });
    VxComPlatform::noInterfaceLogin(demo.account, demo.password);
    core::RunLoop::main().runUntil([&] { return signedIn > 0; }, 5.0);
    ASSERT_EQ(signedIn, 1);

    const auto alertFor = [&](const std::string& price) -> std::shared_ptr<ui::AlertView> {
        VxComPlatform::quollUniPayAsyn("S-1", "g7", "宝剑", price, "a sword", host);
        core::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, 5.0);
        const auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    };
    const auto expensive = alertFor("5000");
    ASSERT_TRUE(expensive);
    EXPECT_EQ(expensive->tag, PayHttpRequest::kTopUpAlertTag);
    EXPECT_EQ(expensive->message, "您还剩1280个栗栗币，是否花费5000个购买");
    expensive->tapButtonAtIndex(1);

    core::Value result;
    auto resultObservation = core::NotificationCenter::defaultCenter().addObserver(
        PayHttpRequest::kResultNotification, nullptr, [&](const core::Notification& n) { result = n.userInfo; });
    const auto affordable = alertFor("100");
    ASSERT_TRUE(affordable);
    EXPECT_EQ(affordable->tag, PayHttpRequest::kBuyAlertTag);
    affordable->tapButtonAtIndex(0);
    core::RunLoop::main().runUntil([&] { return !result.empty(); }, 5.0);
    EXPECT_EQ(result, (core::Value{{"code", 0}, {"msg", "支付成功"}}));
}

}  // namespace
