// The SDK's pay centre, orders and virtual-currency purchase, made by the app's own code, against
// the stand-ins.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/LTInterface.h"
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
        // Advances the manual clock five seconds and drains the main run loop, so that work
        // scheduled during the test runs before the next test starts.
        testsupport::manualClock().advance(5.0);
        core::RunLoop::main().runUntilIdle();
    }

    // Initialises the SDK and signs the demo account in by password. The observer counts success
    // notifications, and the test requires exactly one within five seconds.
    void signInToTheSdk() {
        VxComPlatform::quollInit("1", "998", "1.0.0");
        int signedIn = 0;
        auto observation = core::NotificationCenter::defaultCenter().addObserver(
            "VxcLoginSucceedNotification", nullptr, [&](const core::Notification&) { ++signedIn; });
        VxComPlatform::noInterfaceLogin(demo.account, demo.password);
        core::RunLoop::main().runUntil([&] { return signedIn > 0; }, 5.0);
        ASSERT_EQ(signedIn, 1);
    }

    // Sends an order the way the pay screens do and waits for orderParamBack. The order is then
    // read from the shared KVRPToolConstants singleton, not from the request, so each call has to
    // wait for its own reply before the next order is made.
    std::shared_ptr<const OrderModel> createOrder(const std::string& cardTypeId, const std::string& paymentId = "200",
                                                  const std::string& amount = "1") {
        int replies = 0;
        auto observation = core::NotificationCenter::defaultCenter().addObserver(
            OrderNotifications::orderParamBack, nullptr, [&](const core::Notification&) { ++replies; });
        // The access id, access type, product name and game id are fixed. Passport and retyped
        // passport are both the demo account, and only card type, channel and amount vary between
        // calls.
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

    // Card 103 on the default channel 200, for the default amount of 1.
    const auto order = createOrder("103");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->getMsgCode(), 1);
    EXPECT_EQ(order->getProduct(), "支付宝");
    EXPECT_EQ(order->getAccount(), demo.account);
    EXPECT_EQ(order->getMoney(), 100);
    EXPECT_EQ(order->getPrice(), 10);
    // The payment parameters handed on to the payer must contain the order's own number.
    EXPECT_NE(order->getPaymentParamsSource().find(order->getOrderNo()), std::string::npos);

    // A card type is read in full: no blank, sign or tail turns another text into card 101.
    for (const std::string cardTypeId : {"999", "101abc", " 101", "101 ", "+101", "", "4294967397"}) {
        const auto refused = createOrder(cardTypeId);
        ASSERT_TRUE(refused) << "'" << cardTypeId << "'";
        // Every one of these texts gets msgCode 0 and the same card-type refusal text.
        EXPECT_EQ(refused->getMsgCode(), 0) << "'" << cardTypeId << "'";
        EXPECT_EQ(refused->getMessage(), "充值卡类型不存在") << "'" << cardTypeId << "'";
    }
}

// The screens that take a typed amount order it as so many of the first card, when its MONEY is 1.
TEST_F(SdkPayRoutesTest, ChannelsThatTakeATypedAmountListTheUnitCardFirstAndOrderAnyNumberOfIt) {
    httplib::Client http(server->origin());
    for (const std::string channel : {"200", "198"}) {
        const auto reply = http.Post("/m/ajax/cards/query/36/" + channel);
        ASSERT_TRUE(reply) << channel;
        // A reply that does not parse becomes an empty Value, so cards is not an array and the
        // ASSERT below names the channel.
        const auto cards = core::parseJson(reply->body).value_or(core::Value())["cards"];
        ASSERT_TRUE(cards.is_array() && !cards.empty()) << channel;
        // The first card must have MONEY 1; that is what lets a typed amount be ordered as that
        // many of it.
        EXPECT_EQ(cards.front()["MONEY"], 1) << channel;

        // Orders the first card's ID on this channel for amount 25. Money and price must both come
        // back 25, meaning 25 of the one-unit card.
        const auto order = createOrder(std::to_string(cards.front()["ID"].get<int>()), channel, "25");
        ASSERT_TRUE(order) << channel;
        EXPECT_EQ(order->getMsgCode(), 1) << channel << " " << order->getMessage();
        EXPECT_EQ(order->getMoney(), 25) << channel;
        EXPECT_EQ(order->getPrice(), 25) << channel;
    }
}

// The pay service takes the typed amounts the pay centre would send, and refuses the others as the
// pay centre's toast would.
TEST_F(SdkPayRoutesTest, AnOrderIsCreatedOnlyForAnAmountThePayCentreTakes) {
    // A null refusal means the order must be created; card defaults to the unit card 100.
    struct Case {
        const char* amount;
        const char* refusal;
        const char* card = "100";  // the unit card, one 栗栗币 a yuan
    };
    // 1 and 5000 are the accepted bounds. Zero, empty, negative and fractional amounts get the
    // enter-an-amount text, and 5001 and above get the maximum text. 2147483647 (the largest
    // 32-bit signed int, tried on card 106) and a 20-digit number (beyond 64 bits) must not wrap
    // round into an accepted amount.
    const Case cases[] = {
        {"1", nullptr},
        {"5000", nullptr},
        {"0", "请输入充值金额!"},
        {"", "请输入充值金额!"},
        {"-3", "请输入充值金额!"},
        {"12.5", "请输入充值金额!"},
        {"5001", "单笔金额超过最大限制：5000元"},
        {"2147483647", "单笔金额超过最大限制：5000元", "106"},
        {"99999999999999999999", "单笔金额超过最大限制：5000元"},
    };
    for (const auto& c : cases) {
        const auto order = createOrder(c.card, "200", c.amount);
        ASSERT_TRUE(order) << c.amount;
        if (c.refusal) {
            EXPECT_EQ(order->getMsgCode(), 0) << c.amount;
            EXPECT_EQ(order->getMessage(), c.refusal) << c.amount;
        } else {
            EXPECT_EQ(order->getMsgCode(), 1) << c.amount;
            // For the accepted cases, money must equal the amount read as a number: 1 or 5000.
            EXPECT_EQ(order->getMoney(), std::stod(c.amount)) << c.amount;
        }
    }
}

// The button of a payment stand-in's screen that ends the payment as `title` says.
std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& view, const std::string& title) {
    // Searches depth first: the view itself first, then each subview in order. It returns the
    // first button whose current title matches, or nullptr if there is none.
    if (const auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->currentTitle() == title) return button;
    for (const auto& subview : view->subviews()) {
        if (auto found = buttonTitled(subview, title)) return found;
    }
    return nullptr;
}

// What each way of paying credits, told by the payment parties' stand-ins as their servers would.
TEST_F(SdkPayRoutesTest, EachPaidTopUpIsCreditedOnceAndTheBalanceRoutesAnswerTheNewFigure) {
    // Balances are read through the operator session, so the test stops before any payment if
    // there is no session.
    const std::string session = operatorSession();
    ASSERT_FALSE(session.empty());
    httplib::Client http(server->origin());
    const auto balance = [&] { return biboBalance(session); };
    const auto payByAlipay = [&](vendor::PayOutcome outcome) {
        const auto order = createOrder("103");
        vendor::AlipaySDK::defaultService().payOrder(order->getPaymentParamsSource(), "host", {});
        const auto [status, memo] = vendor::AlipaySDK::statusFor(outcome);
        vendor::AlipaySDK::defaultService().answer(status, memo);
    };
    // Orders card 100 on channel 198 for 25, takes the XML under unionMobilePayImprestSubmit from
    // the payment parameters, opens the plugin screen for it and taps its pay or cancel button.
    const auto payByBankCard = [&](vendor::PayOutcome outcome) {
        const auto order = createOrder("100", "198", "25");
        const auto xml = order->getPaymentParamsDic().value_or(core::Value())["unionMobilePayImprestSubmit"].get<std::string>();
        const auto plugin = vendor::LTInterface::getHomeViewControllerWithType(0, xml, {});
        buttonTitled(plugin->view(), outcome == vendor::PayOutcome::paid ? "支付" : "取消")
            ->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    };
    // Only a paid outcome posts the order to /pay/web; for a cancel the card-102 order on channel
    // 171 is simply left unpaid.
    const auto payOnTheWebPage = [&](vendor::PayOutcome outcome) {
        const auto order = createOrder("102", "171");
        if (outcome == vendor::PayOutcome::paid) http.Post("/pay/web", httplib::Params{{"orderNo", order->getOrderNo()}, {"channel", "171"}});
    };
    const auto payByOneCard = [&](vendor::PayOutcome outcome) {
        const bool paid = outcome == vendor::PayOutcome::paid;
        // The card number stays the same in both outcomes; only the password changes, and the
        // one-digit password stands for the unpaid attempt.
        http.Post("/app/300/9/qxcard", httplib::Params{{"cardNo", "8001000100010001"}, {"cardPassword", paid ? "123456" : "1"}});
    };
    const auto payByPhoneCard = [&](vendor::PayOutcome outcome) {
        const bool paid = outcome == vendor::PayOutcome::paid;
        // Works like the one-card top-up but also names card type 1811; the case table expects it
        // to credit 300.
        http.Post("/app/300/9/phonecard", httplib::Params{{"cardNo", "13000000000000001"}, {"cardPassword", paid ? "111111" : "1"},
                                                          {"cardTypeId", "1811"}});
    };
    struct Case {
        const char* name;
        std::function<void(vendor::PayOutcome)> pay;
        long credit;
    };
    const Case cases[] = {
        {"Alipay, 100栗栗币", payByAlipay, 100},
        {"bank card, 25 typed", payByBankCard, 25},
        {"Alipay's web page, 50栗栗币", payOnTheWebPage, 50},
        {"one-card", payByOneCard, 100},
        {"phone card, 30元", payByPhoneCard, 300},
    };
    long expected = demo.biboBalance;
    ASSERT_EQ(balance(), expected);
    // Each way is tried cancelled and then paid. Because the wait below needs the balance to equal
    // the expected figure exactly, a cancel that credited anything would make the case time out.
    for (const auto& c : cases) {
        c.pay(vendor::PayOutcome::cancelled);
        c.pay(vendor::PayOutcome::paid);
        expected += c.credit;
        // Credits can arrive after the calls return, so the test waits up to ten seconds; the
        // message shows the balance as last read.
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return balance() == expected; }, 10.0)) << c.name << ": " << balance();
    }
    // A card is spent once.
    payByOneCard(vendor::PayOutcome::paid);
    payByPhoneCard(vendor::PayOutcome::paid);
    // A payment party that says so twice is credited once.
    const auto order = createOrder("101");
    // The same order is notified twice. The final figure must be exactly expected + 10, which is
    // one credit for card 101 and nothing for the two reused cards above.
    for (int i = 0; i < 2; ++i) http.Post("/pay/notify", httplib::Params{{"out_trade_no", order->getOrderNo()}});
    EXPECT_EQ(balance(), expected + 10);
}

TEST_F(SdkPayRoutesTest, ASignedInUserBuysWithTheBalanceOrIsOfferedATopUp) {
    signInToTheSdk();

    // Starts a purchase at the given price and returns the newest visible alert, or nullptr if
    // none appears within five seconds.
    const auto alertFor = [&](const std::string& price) -> std::shared_ptr<ui::AlertView> {
        VxComPlatform::quollUniPayAsyn("S-1", "g7", "宝剑", price, "a sword", host);
        core::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, 5.0);
        const auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    };
    // A price of 5000 is beyond the balance shown in the message, so the alert is the top-up
    // offer, told apart from the buy alert by its tag.
    const auto expensive = alertFor("5000");
    ASSERT_TRUE(expensive);
    EXPECT_EQ(expensive->tag, PayHttpRequest::kTopUpAlertTag);
    EXPECT_EQ(expensive->message, "您还剩1280个栗栗币，是否花费5000个购买");
    expensive->tapButtonAtIndex(1);

    core::Value result;
    // The result observer is added before the affordable purchase starts, so its notification
    // cannot be missed.
    auto resultObservation = core::NotificationCenter::defaultCenter().addObserver(
        PayHttpRequest::kResultNotification, nullptr, [&](const core::Notification& n) { result = n.userInfo; });
    const auto affordable = alertFor("100");
    ASSERT_TRUE(affordable);
    EXPECT_EQ(affordable->tag, PayHttpRequest::kBuyAlertTag);
    // Button 0 of the buy alert confirms the purchase, and the result must be code 0 with the
    // success text.
    affordable->tapButtonAtIndex(0);
    core::RunLoop::main().runUntil([&] { return !result.empty(); }, 5.0);
    EXPECT_EQ(result, (core::Value{{"code", 0}, {"msg", "支付成功"}}));

    // The next purchase shows what is left after the one bought.
    const auto next = alertFor("1");
    ASSERT_TRUE(next);
    // 1280 - 100 = 1180 is left after the purchase confirmed above.
    EXPECT_EQ(next->message, "您还剩1180个栗栗币，是否花费1个购买");
    next->tapButtonAtIndex(1);
}

// A purchase with 栗栗币 takes its price from the balance; one the balance does not cover, or whose
// price is no whole number, takes nothing.
TEST_F(SdkPayRoutesTest, ADeductLowersTheBalanceAndOnePastItIsRefusedWithTheBalanceUnchanged) {
    signInToTheSdk();
    const std::string session = operatorSession();
    ASSERT_FALSE(session.empty());
    // Each call adds its own observer and uses serial "S-" + price. It calls quollDeductCenter
    // directly, with no alert, and returns the result notification's userInfo, or an empty Value
    // after five seconds.
    const auto deduct = [&](const std::string& price) {
        core::Value result;
        auto observation = core::NotificationCenter::defaultCenter().addObserver(
            PayHttpRequest::kResultNotification, nullptr, [&](const core::Notification& n) { result = n.userInfo; });
        PayHttpRequest::initWithSerial("S-" + price, "g7", "宝剑", price, "a sword", host)->quollDeductCenter();
        core::RunLoop::main().runUntil([&] { return !result.empty(); }, 5.0);
        return result;
    };
    struct Case {
        const char* price;
        int code;
        long balanceAfter;
    };
    // Traced from 1280: 100 gives code 0 and leaves 1180, and 1181 is over the balance (code 2).
    // Prices that are not plain whole numbers give code 3 and take nothing. 1180 gives code 0 and
    // leaves 0, after which 1 is refused with code 2.
    const Case cases[] = {
        {"100", 0, 1180},
        {"1181", 2, 1180},
        {"100abc", 3, 1180},
        {" 100", 3, 1180},
        {"+100", 3, 1180},
        {"-100", 3, 1180},
        {"", 3, 1180},
        {"1180", 0, 0},
        {"1", 2, 0},
    };
    for (const auto& c : cases) {
        const core::Value result = deduct(c.price);
        // The default of -1 means a missing result, such as a timeout, fails instead of passing as
        // code 0.
        EXPECT_EQ(result.value("code", -1), c.code) << "'" << c.price << "': " << result.dump();
        EXPECT_EQ(biboBalance(session), c.balanceAfter) << "'" << c.price << "'";
    }
    // Serial S-1181 is used a second time here; with the balance at 0 it still gets the
    // insufficient-balance text.
    EXPECT_EQ(deduct("1181")["msg"], "栗栗币余额不足");
}

}  // namespace
