// The virtual-currency purchase against a loopback store platform.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/VxComPlatform.h"
#include "sdk/paycentre/PayHttpRequest.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "sdk/widgets/PendulumView.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/sdk/paycentre/PayTestSupport.h"
#include "tests/support/NotificationCounter.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::NotificationCounter;
using testsupport::ScriptedReply;

constexpr const char* kBalancePath = "/store/platform/sdk/user/balance";
constexpr const char* kDeductPath = "/store/platform/sdk/user/deduct";

class PayHttpRequestTest : public ::testing::Test {
protected:
    // Saves the device facts and replaces the system version and model, so the deduct's
    // cClientVersion and cDevice are fixed. TearDown puts the saved facts back. The user's
    // identity holds "&" and "=" to test escaping.
    void SetUp() override {
        sdktest::useSdkSettings(server.url(""));
        ui::Screen::mainScreen().setSize({320, 568});
        deviceFacts = device::DeviceInfo::current();
        auto facts = deviceFacts;
        facts.systemVersion = "9.3";
        facts.localizedModel = "iPhone";
        device::DeviceInfo::setCurrent(facts);
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        host = std::make_shared<ui::ViewController>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        auto& record = KVRPToolConstants::getInstance().userInfo;
        record.UUID = "U-1";
        record.aid = "77";
        record.appid = "36";
        record.identity = "id&x=1";
        record.passport = "p1";
    }

    void TearDown() override {
        // Dismisses any alert still up through its cancel button without animation, so it cannot
        // answer a later test, then settles the clock and run loop.
        for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        settle();
        device::DeviceInfo::setCurrent(deviceFacts);
    }

    // Buys for `price` with the balance reply given; answers the alert shown, if any.
    std::shared_ptr<ui::AlertView> buy(const std::string& price, const std::string& balanceReply) {
        // Serves the balance reply, starts the purchase through the platform entry point, and
        // waits for its query. It returns the newest visible alert, or null when none came up.
        server.route("GET", kBalancePath, ScriptedReply{}.withBody(balanceReply));
        VxComPlatform::quollUniPayAsyn("S-1", "g7", "宝剑", price, "a sword", host);
        waitForReplies(kBalancePath);
        const auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    // Until the pendulum of the request to `path` has gone.
    void waitForReplies(const char* path) {
        // Waits until the request to this path has been seen and the wait indicator has left the
        // window, for up to 10 seconds.
        core::RunLoop::main().runUntil([&] { return !server.requestsFor(path).empty() && !pendulum(); }, 10.0);
    }

    // The indicator is looked for only among the window's direct subviews.
    std::shared_ptr<PendulumView> pendulum() const {
        for (const auto& view : window->subviews()) {
            if (auto found = std::dynamic_pointer_cast<PendulumView>(view)) return found;
        }
        return nullptr;
    }

    static void settle() {
        // Advances the manual clock 3 seconds so timed work, such as toasts, can expire, then
        // drains the run loop.
        testsupport::manualClock().advance(3.0);
        core::RunLoop::main().runUntilIdle();
    }

    testsupport::LoopbackServer& server = testsupport::LoopbackServer::ofThisProgram();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
    device::DeviceInfo::Facts deviceFacts;
};

TEST_F(PayHttpRequestTest, EnoughBalanceOffersToBuyAndBuyingSendsTheDeduct) {
    const auto alert = buy("100", R"({"code":0,"val":100})");
    const auto balance = server.requestsFor(kBalancePath);
    ASSERT_EQ(balance.size(), 1u);
    // The identity "id&x=1" is escaped as id%26x%3D1 in the balance query.
    EXPECT_EQ(balance[0].query, "nAppId=36&cIdentity=id%26x%3D1&nUserId=77");
    EXPECT_EQ(KVRPToolConstants::getInstance().quollNetIp, server.url(""));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag, PayHttpRequest::kBuyAlertTag);
    EXPECT_EQ(alert->title, "");
    // A balance of 100 against a price of 100 counts as enough, so the buy offer is shown rather
    // than the top-up.
    EXPECT_EQ(alert->message, "您还剩100个栗栗币，是否花费100个购买");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "购买");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");

    // A held reply keeps the deduct unanswered until release, so the test can look at the
    // indicator while the request runs.
    server.route("POST", kDeductPath, ScriptedReply{}.withBody(R"({"code":0,"msg":"ok"})").held());
    NotificationCounter result(PayHttpRequest::kResultNotification);
    alert->tapButtonAtIndex(0);
    core::RunLoop::main().runUntil([&] { return server.heldCount() == 1; }, 10.0);
    const auto shown = pendulum();
    ASSERT_TRUE(shown) << "the wait indicator covers the window while the deduct runs";
    EXPECT_TRUE(shown->isAnimating());
    EXPECT_EQ(shown->frame(), window->bounds());
    server.release();
    waitForReplies(kDeductPath);

    const auto deduct = server.requestsFor(kDeductPath);
    ASSERT_EQ(deduct.size(), 1u);
    // The checks compare values after form decoding: nUserId comes from aid, cImei from UUID,
    // nAppId from appid, and cIdentity comes back unescaped. cClientVersion and cDevice come from
    // the device facts set in SetUp.
    EXPECT_EQ(paytest::formFields(deduct[0]),
              (paytest::Fields{{"nUserId", "77"},        {"cOrderNum", "S-1"},  {"cImei", "U-1"},
                               {"iMerchartId", "1"},     {"nAppId", "36"},      {"sAppName", "2"},
                               {"iGoodId", "g7"},        {"sGoodName", "宝剑"}, {"iGoodNum", "0"},
                               {"iOriginalMoney", "0"},  {"iOrderMoney", "100"}, {"sOrderDesc", "a sword"},
                               {"cTest", "0"},           {"cIdentity", "id&x=1"}, {"cClientVersion", "9.3"},
                               {"cOs", "0"},             {"cDevice", "iPhone"}}));
    EXPECT_EQ(paytest::toastTexts(window), std::vector<std::string>{"支付成功"});
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.last, (core::Value{{"code", 0}, {"msg", "ok"}}));
    settle();
}

TEST_F(PayHttpRequestTest, TheAlertFollowsBalanceAgainstPrice) {
    struct Case {
        const char* price;
        const char* reply;
        int tag;
        const char* first;
        const char* message;
    };
    // 99 against 100 offers a top-up. A non-numeric price "abc" against a string balance "0" is
    // still offered to buy. The string "100.9" against 100 is offered to buy. The message repeats
    // both values as they were given.
    const Case cases[] = {
        {"100", R"({"code":0,"val":99})", PayHttpRequest::kTopUpAlertTag, "充值", "您还剩99个栗栗币，是否花费100个购买"},
        {"abc", R"({"code":"0","val":"0"})", PayHttpRequest::kBuyAlertTag, "购买", "您还剩0个栗栗币，是否花费abc个购买"},
        {"100", R"({"code":0,"val":"100.9"})", PayHttpRequest::kBuyAlertTag, "购买", "您还剩100.9个栗栗币，是否花费100个购买"},
    };
    for (const auto& c : cases) {
        const auto alert = buy(c.price, c.reply);
        ASSERT_TRUE(alert) << c.reply;
        EXPECT_EQ(alert->tag, c.tag) << c.reply;
        EXPECT_EQ(alert->buttonTitleAtIndex(0), c.first) << c.reply;
        EXPECT_EQ(alert->message, c.message) << c.reply;
        // Index 1 cancels; it is expected to present nothing and send no deduct.
        alert->tapButtonAtIndex(1);
        EXPECT_FALSE(host->presentedViewController()) << "取消 does nothing";
    }
    EXPECT_TRUE(server.requestsFor(kDeductPath).empty());
}

// A deduct runs while the person leaves the buyer's screen: the overlay goes with the screen, and
// a purchase started on the screen back on show is refused until the deduct has ended, so the price
// is taken once. Then a purchase goes through again.
TEST_F(PayHttpRequestTest, TheOverlayGoesWithItsScreenAndASecondPurchaseWaitsForTheDeduct) {
    const auto alert = buy("100", R"({"code":0,"val":100})");
    ASSERT_TRUE(alert);
    server.route("POST", kDeductPath, ScriptedReply{}.withBody(R"({"code":0,"msg":"ok"})").held());
    NotificationCounter result(PayHttpRequest::kResultNotification);
    alert->tapButtonAtIndex(0);
    core::RunLoop::main().runUntil([&] { return server.heldCount() == 1; }, 10.0);
    ASSERT_TRUE(pendulum());
    // Covering the buyer's screen with another controller is expected to take the wait indicator
    // with it.
    host->presentViewController(std::make_shared<ui::ViewController>(), false);
    EXPECT_FALSE(pendulum());
    host->dismissViewControllerAnimated(false);

    // While the held deduct runs, a new purchase sends no balance query and shows no indicator,
    // only the busy toast.
    VxComPlatform::quollUniPayAsyn("S-1", "g7", "宝剑", "100", "a sword", host);
    EXPECT_EQ(server.requestsFor(kBalancePath).size(), 1u);
    EXPECT_FALSE(pendulum());
    EXPECT_EQ(paytest::toastTexts(window), std::vector<std::string>{"正在支付，请稍候"});

    server.release();
    core::RunLoop::main().runUntil([&] { return result.count == 1; }, 10.0);
    EXPECT_EQ(server.requestsFor(kDeductPath).size(), 1u);
    EXPECT_EQ(result.count, 1);
    // After the deduct ends, a balance of 0 leads to a second balance query and a top-up offer,
    // which is cancelled here.
    const auto again = buy("100", R"({"code":0,"val":0})");
    EXPECT_EQ(server.requestsFor(kBalancePath).size(), 2u);
    ASSERT_TRUE(again);
    again->tapButtonAtIndex(1);
    settle();
}

// A purchase asked for by a screen another covers (a caller holding a screen the person has left):
// its balance query runs, but nothing covers the window meanwhile and no offer comes up over the
// screen on show.
TEST_F(PayHttpRequestTest, APurchaseForAScreenNotOnShowCoversNothingAndOffersNothing) {
    // The host is covered before the purchase starts, so the host is not the screen on show.
    host->presentViewController(std::make_shared<ui::ViewController>(), false);
    server.route("GET", kBalancePath, ScriptedReply{}.withBody(R"({"code":0,"val":100})").held());
    auto purchase = PayHttpRequest::initWithSerial("S-1", "g7", "宝剑", "100", "a sword", host);
    purchase->inquireBalance();
    const std::weak_ptr<PayHttpRequest> underWay = purchase;
    // The test drops its only reference at once; the weak pointer shows how long the purchase
    // keeps itself alive.
    purchase.reset();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return server.heldCount() == 1; }, 60.0));
    EXPECT_FALSE(pendulum());
    host->dismissViewControllerAnimated(false);
    server.release();
    // The purchase lives until its reply has been handled.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return underWay.expired(); }, 60.0));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "asked while away: nothing is offered on the return";
}

TEST_F(PayHttpRequestTest, TopUpOpensThePayCentreForTheUsersPassport) {
    auto& state = KVRPToolConstants::getInstance();
    // leastCharge is set beforehand to show that a top-up does not change it.
    state.leastCharge = 20;
    // Tapping the first button of the top-up offer opens the pay centre. The pay context is filled
    // from the user's passport and appid, with fixed access, from and area values.
    buy("100", R"({"code":0,"val":99})")->tapButtonAtIndex(0);
    EXPECT_TRUE(std::dynamic_pointer_cast<PayWayViewController>(host->presentedViewController()));
    EXPECT_EQ(state.payAccount, "p1");
    EXPECT_EQ(state.payGameId, "36");
    EXPECT_EQ(state.payAccessId, "300");
    EXPECT_EQ(state.payAccessType, "9");
    EXPECT_EQ(state.payFrom, "1");
    EXPECT_EQ(state.areaID, "0");
    EXPECT_EQ(state.leastCharge, 20) << "kept";
}

TEST_F(PayHttpRequestTest, TopUpWithoutAPassportDoesNothing) {
    auto& state = KVRPToolConstants::getInstance();
    // With an empty passport, top-up neither opens anything nor touches the pay context left from
    // before.
    state.userInfo.passport = "";
    state.payAccount = "earlier";
    buy("100", R"({"code":0,"val":99})")->tapButtonAtIndex(0);
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(state.payAccount, "earlier") << "no pay context is set";
}

TEST_F(PayHttpRequestTest, FailedDeductsAreToldAndPosted) {
    struct Case {
        ScriptedReply reply;
        const char* toast;
        std::optional<core::Value> posted;
    };
    // A deduct answer with a non-zero code shows its msg and is posted as it is. HTML, a missing
    // code, a 502 status and a dropped reply all show the generic code=2 toast and post nothing.
    const Case cases[] = {
        {ScriptedReply{}.withBody(R"({"code":3,"msg":"e"})"), "e", core::Value{{"code", 3}, {"msg", "e"}}},
        {ScriptedReply{}.withBody("<html>oops</html>"), "网络连接超时!code=2", std::nullopt},
        {ScriptedReply{}.withBody(R"({"msg":"no code"})"), "网络连接超时!code=2", std::nullopt},
        {ScriptedReply{}.withStatus(502).withBody(R"({"code":0})"), "网络连接超时!code=2", std::nullopt},
        {ScriptedReply{}.droppingAfter(0), "网络连接超时!code=2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        NotificationCounter result(PayHttpRequest::kResultNotification);
        server.route("POST", kDeductPath, c.reply);
        const auto before = server.requestsFor(kDeductPath).size();
        // A balance of 50 covers the price of 10, so the first button buys and sends the deduct.
        buy("10", R"({"code":0,"val":50})")->tapButtonAtIndex(0);
        core::RunLoop::main().runUntil([&] { return server.requestsFor(kDeductPath).size() > before && !pendulum(); }, 10.0);
        EXPECT_EQ(paytest::toastTexts(window).back(), c.toast);
        // The result notification is expected only when the server answered with a readable code.
        EXPECT_EQ(result.count, c.posted ? 1 : 0);
        if (c.posted) {
            EXPECT_EQ(result.last, *c.posted);
        }
        settle();
    }
}

TEST_F(PayHttpRequestTest, BalanceFailuresShowNoAlert) {
    // A non-zero code shows the server's msg. A reply without val, a JSON array, or a dropped
    // reply shows the generic code=1 toast. In every case no alert is offered.
    const std::pair<ScriptedReply, const char*> cases[] = {
        {ScriptedReply{}.withBody(R"({"code":5,"msg":"请先登录"})"), "请先登录"},
        {ScriptedReply{}.withBody(R"({"code":0})"), "网络连接超时!code=1"},
        {ScriptedReply{}.withBody("[]"), "网络连接超时!code=1"},
        {ScriptedReply{}.droppingAfter(0), "网络连接超时!code=1"},
    };
    for (const auto& [reply, toast] : cases) {
        server.route("GET", kBalancePath, reply);
        const auto before = server.requestsFor(kBalancePath).size();
        // The purchase goes through the platform entry point directly, since buy would expect an
        // alert to come up.
        VxComPlatform::quollUniPayAsyn("S-1", "g7", "宝剑", "10", "", host);
        core::RunLoop::main().runUntil([&] { return server.requestsFor(kBalancePath).size() > before && !pendulum(); }, 10.0);
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << toast;
        ASSERT_FALSE(paytest::toastTexts(window).empty()) << toast;
        EXPECT_EQ(paytest::toastTexts(window).back(), toast);
        settle();
    }
}

}  // namespace
