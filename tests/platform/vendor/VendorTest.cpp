/*
 * Exercises the vendor integrations through the shared Application and UI stack: the payment SDK's
 * parsing of result URLs, its matching of results to a waiting order, and its answer's round trip
 * through the application's URL handler; the plugin screen that ends with a picked result; the
 * analytics event log; push delivery; and the store lookup URL built from test resources.
 * RecordingDelegate acts as both the push delegate and the application delegate, and its openURL
 * feeds each opened URL back into the SDK's default service, which is how an answered payment
 * reaches its waiting order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/AnalyticsClient.h"
#include "platform/vendor/AppStoreLookup.h"
#include "platform/vendor/LTInterface.h"
#include "platform/vendor/OutcomePickerViewController.h"
#include "platform/vendor/PushClient.h"
#include "tests/support/TestResources.h"

namespace {

// Keeps the two delivery paths apart: overConnection for messages handed to the push delegate,
// remote for notifications routed through the application delegate. openURL passes every URL to
// the payment SDK with an empty standby callback, so an answer can settle a waiting order.
struct RecordingDelegate : vendor::PushClientDelegate, ui::ApplicationDelegate {
    void miPushReceiveNotification(const core::Value& data) override { overConnection.push_back(data); }
    void didReceiveRemoteNotificationWithFetch(ui::Application&, const core::Value& userInfo,
                                               std::function<void(ui::BackgroundFetchResult)> completion) override {
        remote.push_back(userInfo);
        completion(ui::BackgroundFetchResult::NewData);
    }
    bool openURL(ui::Application&, const std::string& url, const std::string& source, const core::Value&) override {
        opened.emplace_back(url, source);
        vendor::AlipaySDK::defaultService().processOrderWithPaymentResult(url, {});
        return true;
    }
    std::vector<core::Value> overConnection;
    std::vector<core::Value> remote;
    std::vector<std::pair<std::string, std::string>> opened;
};

// Collects every string the plugin returns, so a test can check that a payment ends exactly once.
struct ResultRecorder : vendor::LTInterfaceDelegate {
    void returnWithResult(const std::string& result) override { results.push_back(result); }
    std::vector<std::string> results;
};

}  // namespace

// resultOfURL percent-decodes the query and reads it as a JSON object. No query, a plain key=value
// query, a query that is not a JSON object, a malformed escape and text that is not a URL all give
// an empty object instead of failing.
TEST(AlipaySDK, ResultURLsCarryTheirDictionaryAsAnEncodedJsonQuery) {
    const struct {
        const char* url;
        core::Value result;
    } cases[] = {
        {"pay998://safepay/?%7B%22resultStatus%22%3A%229000%22%2C%22memo%22%3A%22%E6%88%90%E5%8A%9F%22%7D",
         {{"resultStatus", "9000"}, {"memo", "成功"}}},
        {"pay998://safepay/?%7B%22resultStatus%22%3A%226001%22%7D", {{"resultStatus", "6001"}}},
        {"pay998://safepay/", core::Value::object()},
        {"pay998://safepay/?resultStatus=9000", core::Value::object()},
        {"pay998://safepay/?%5B1%5D", core::Value::object()},
        {"pay998://safepay/?%ZZ", core::Value::object()},
        {"no url at all", core::Value::object()},
    };
    for (const auto& c : cases) EXPECT_EQ(vendor::AlipaySDK::resultOfURL(c.url), c.result) << c.url;
}

// With nothing waiting, a result goes to the standby callback passed along with it. While an order
// waits, only a result echoing that order's string reaches the order's callback, once, and ends
// the wait; other results are dropped. Every URL handed in is logged, payment and auth separately.
TEST(AlipaySDK, AWaitingPaymentHearsOnlyItsOwnResultOnceAndLaterResultsGoToTheStandbyCallback) {
    auto& sdk = vendor::AlipaySDK::defaultService();
    std::vector<std::string> heard;
    const auto standby = [&](const core::Value& r) { heard.push_back("standby " + r.value("resultStatus", "")); };
    const std::string orphan = "pay998://safepay/?%7B%22resultStatus%22%3A%229000%22%7D";
    // No payment waits yet, so this result goes straight to standby and is heard as standby 9000.
    sdk.processOrderWithPaymentResult(orphan, standby);

    sdk.payOrder("order=1", "pay998", [&](const core::Value& r) { heard.push_back("order " + r.value("resultStatus", "")); });
    EXPECT_TRUE(sdk.isPaymentWaiting());
    // Results that do not echo the waiting order are dropped, and the payment goes on waiting.
    const std::string other = "pay998://safepay/?%7B%22resultStatus%22%3A%229000%22%2C%22result%22%3A%22order%3D2%22%7D";
    sdk.processOrderWithPaymentResult(other, standby);
    sdk.processOrderWithPaymentResult(orphan, standby);
    EXPECT_TRUE(heard.size() == 1 && sdk.isPaymentWaiting());
    const std::string own = "pay998://safepay/?%7B%22resultStatus%22%3A%226001%22%2C%22result%22%3A%22order%3D1%22%7D";
    // The matching result ends the wait; the auth result that follows finds nothing waiting and
    // falls through to standby.
    sdk.processOrderWithPaymentResult(own, standby);
    sdk.processAuthResult(own, standby);
    EXPECT_EQ(heard, (std::vector<std::string>{"standby 9000", "order 6001", "standby 6001"}));
    ASSERT_EQ(sdk.orders().size(), 1u);
    EXPECT_EQ(sdk.orders()[0].fromScheme, "pay998");
    // The payment log keeps dropped URLs too, in arrival order.
    EXPECT_EQ(sdk.paymentResultURLs(), (std::vector<std::string>{orphan, other, orphan, own}));
    EXPECT_EQ(sdk.authResultURLs(), std::vector<std::string>{own});
}

// With no order waiting, answer returns false. payOrder shows the order through the cashier set by
// setCashier; answer then builds a result URL on the scheme given to payOrder and has the
// application open it with kAppIdentifier as the source. The delegate hands that URL back to the
// SDK, whose parsed result reaches the payOrder callback and ends the wait.
TEST(AlipaySDK, TheAlipayAppAnswersThroughTheApplicationsURLHandlerOnTheReturnScheme) {
    auto delegate = std::make_shared<RecordingDelegate>();
    ui::Application::sharedApplication().launch(delegate);
    auto& sdk = vendor::AlipaySDK::defaultService();
    EXPECT_FALSE(sdk.answer("9000")) << "no payment waits";
    std::vector<vendor::AlipaySDK::Order> shown;
    sdk.setCashier([&](const vendor::AlipaySDK::Order& order) { shown.push_back(order); });
    std::vector<core::Value> heard;
    sdk.payOrder("partner=\"1\"&total=0.01", "AlipayQuollLYPay998", [&](const core::Value& r) { heard.push_back(r); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].orderString, "partner=\"1\"&total=0.01");

    // statusFor maps an outcome to a status code and memo: cancelled gives 6001, paid 9000 and
    // failed 4000.
    const auto [status, memo] = vendor::AlipaySDK::statusFor(vendor::PayOutcome::cancelled);
    EXPECT_TRUE(sdk.answer(status, memo));
    ASSERT_EQ(delegate->opened.size(), 1u);
    EXPECT_EQ(delegate->opened[0].second, vendor::AlipaySDK::kAppIdentifier);
    const auto& url = delegate->opened[0].first;
    EXPECT_TRUE(url.starts_with("AlipayQuollLYPay998://safepay/?%7B")) << url;
    ASSERT_EQ(heard.size(), 1u);
    // The answered result combines the status, the memo and the original order string under
    // result, which is what lets it match the waiting order.
    EXPECT_EQ(heard[0], (core::Value{{"resultStatus", "6001"}, {"memo", "用户中途取消"}, {"result", "partner=\"1\"&total=0.01"}}));
    EXPECT_FALSE(sdk.isPaymentWaiting());
    EXPECT_EQ(vendor::AlipaySDK::statusFor(vendor::PayOutcome::paid).first, "9000");
    EXPECT_EQ(vendor::AlipaySDK::statusFor(vendor::PayOutcome::failed).first, "4000");
}

// getHomeViewControllerWithType records the request on the shared plugin and returns the picker
// screen. Tapping an outcome button pops the screen back to caller and sends resultFor(outcome) to
// the delegate; afterwards no payment is open, so another returnWithResult is ignored, as it was
// before the screen opened.
TEST(LTInterface, ThePluginsScreenEndsWithThePickedResultAfterLeavingTheStack) {
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
    auto caller = std::make_shared<ui::ViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(caller);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto delegate = std::make_shared<ResultRecorder>();

    auto& plugin = vendor::LTInterface::shared();
    plugin.returnWithResult("<upomp/>");  // nothing open: nothing happens
    auto screen = vendor::LTInterface::getHomeViewControllerWithType(0, "ORDER-1", delegate);
    navigation->pushViewController(screen, false);
    ASSERT_EQ(plugin.requests().size(), 1u);
    EXPECT_EQ(plugin.requests()[0].type, 0);
    EXPECT_EQ(plugin.requests()[0].order, "ORDER-1");

    auto picker = std::dynamic_pointer_cast<vendor::OutcomePickerViewController>(screen);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(ui::Touches::tap(picker->buttonFor(vendor::PayOutcome::cancelled)));
    EXPECT_EQ(navigation->topViewController(), caller);
    EXPECT_EQ(delegate->results, std::vector<std::string>{vendor::LTInterface::resultFor(vendor::PayOutcome::cancelled)});
    // resultFor produces a string whose respCode is 9999 for a cancelled payment and 0000 for a
    // paid one.
    EXPECT_NE(delegate->results[0].find("<respCode>9999</respCode>"), std::string::npos);
    plugin.returnWithResult("<upomp/>");
    EXPECT_EQ(delegate->results.size(), 1u) << "a payment ends once";
    EXPECT_NE(vendor::LTInterface::resultFor(vendor::PayOutcome::paid).find("<respCode>0000</respCode>"), std::string::npos);
}

// Events are kept whether sent before or after startWithAppkey, and each is also passed to the log
// sink as one "analytics: event <name>" line.
TEST(AnalyticsClient, EveryEventIsKeptAndWrittenAsOneLine) {
    auto& analytics = vendor::AnalyticsClient::shared();
    std::vector<std::string> lines;
    analytics.setLogSink([&](const std::string& line) { lines.push_back(line); });
    analytics.event("home_banner");
    analytics.startWithAppkey("k", 1, std::nullopt);
    analytics.event("充值");
    EXPECT_EQ(analytics.events(), (std::vector<std::string>{"home_banner", "充值"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"analytics: event home_banner", "analytics: event 充值"}));
}

// Connection messages reach the delegate only after registering with the last argument true: n=0
// comes before any registration and n=1 after registering with false, so only n=2 arrives.
// Registering also registers the application for remote notifications, and receivePush goes to the
// application delegate's fetch handler, not the push delegate.
TEST(PushClient, PushesReachTheApplicationAndConnectionMessagesOnlyAConnectedClientsDelegate) {
    auto delegate = std::make_shared<RecordingDelegate>();
    ui::Application::sharedApplication().launch(delegate);
    auto& client = vendor::PushClient::shared();
    client.receiveOverConnection({{"n", 0}});
    client.registerMiPush(delegate, 0, false);
    EXPECT_TRUE(ui::Application::sharedApplication().isRegisteredForRemoteNotifications());
    client.receiveOverConnection({{"n", 1}});
    client.registerMiPush(delegate, 0, true);
    client.receiveOverConnection({{"n", 2}});
    client.receivePush({{"title", "t"}});
    ASSERT_EQ(delegate->overConnection.size(), 1u);
    EXPECT_EQ(delegate->overConnection[0]["n"], 2);
    ASSERT_EQ(delegate->remote.size(), 1u);
    EXPECT_EQ(delegate->remote[0]["title"], "t");
}

// lookupURL appends /lookup and the query to the configured lookupHost, percent-escaping each
// value so that an id holding & and = stays one parameter; webPrefix is returned exactly as
// configured.
TEST(AppStoreLookup, AsksTheConfiguredHostWithEscapedValues) {
    testsupport::useResources({{"appStore", {{"lookupHost", "http://127.0.0.1:9/store"}, {"webPrefix", "https://apps.example/"}}}});
    EXPECT_EQ(vendor::AppStoreLookup::lookupURL("42", "cn"), "http://127.0.0.1:9/store/lookup?id=42&country=cn");
    EXPECT_EQ(vendor::AppStoreLookup::lookupURL("4&x=1", "cn"), "http://127.0.0.1:9/store/lookup?id=4%26x%3D1&country=cn");
    EXPECT_EQ(vendor::AppStoreLookup::webPrefix(), "https://apps.example/");
}
