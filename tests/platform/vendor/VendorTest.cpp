#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/AnalyticsClient.h"
#include "platform/vendor/AppStoreLookup.h"
#include "platform/vendor/PushClient.h"
#include "tests/support/TestResources.h"

namespace {

struct RecordingDelegate : vendor::PushClientDelegate, ui::ApplicationDelegate {
    void miPushReceiveNotification(const core::Value& data) override { overConnection.push_back(data); }
    void didReceiveRemoteNotificationWithFetch(ui::Application&, const core::Value& userInfo,
                                               std::function<void(ui::BackgroundFetchResult)> completion) override {
        remote.push_back(userInfo);
        completion(ui::BackgroundFetchResult::NewData);
    }
    std::vector<core::Value> overConnection;
    std::vector<core::Value> remote;
};

}  // namespace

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

TEST(AlipaySDK, AWaitingPaymentHearsItsResultOnceAndLaterResultsGoToTheStandbyCallback) {
    auto& sdk = vendor::AlipaySDK::defaultService();
    std::vector<std::string> heard;
    sdk.payOrder("order=1", "pay998", [&](const core::Value& r) { heard.push_back("order " + r.value("resultStatus", "")); });
    const std::string url = "pay998://safepay/?%7B%22resultStatus%22%3A%229000%22%7D";
    const auto standby = [&](const core::Value& r) { heard.push_back("standby " + r.value("resultStatus", "")); };
    sdk.processOrderWithPaymentResult(url, standby);
    sdk.processAuthResult(url, standby);
    EXPECT_EQ(heard, (std::vector<std::string>{"order 9000", "standby 9000"}));
    ASSERT_EQ(sdk.orders().size(), 1u);
    EXPECT_EQ(sdk.orders()[0].fromScheme, "pay998");
    EXPECT_EQ(sdk.paymentResultURLs(), std::vector<std::string>{url});
    EXPECT_EQ(sdk.authResultURLs(), std::vector<std::string>{url});
}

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

TEST(AppStoreLookup, AsksTheConfiguredHostWithEscapedValues) {
    testsupport::useResources({{"appStore", {{"lookupHost", "http://127.0.0.1:9/store"}, {"webPrefix", "https://apps.example/"}}}});
    EXPECT_EQ(vendor::AppStoreLookup::lookupURL("42", "cn"), "http://127.0.0.1:9/store/lookup?id=42&country=cn");
    EXPECT_EQ(vendor::AppStoreLookup::lookupURL("4&x=1", "cn"), "http://127.0.0.1:9/store/lookup?id=4%26x%3D1&country=cn");
    EXPECT_EQ(vendor::AppStoreLookup::webPrefix(), "https://apps.example/");
}
