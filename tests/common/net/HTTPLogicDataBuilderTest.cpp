/*
 * Checks the HTTPLogicDataBuilder request builders against the loopback server of the
 * OperatorHostsTest fixture, which also supplies json, waitFor, toasts and indicatorShown. GET
 * replies whose object carries an expiry code sign the user out once and never reach the
 * completion. POST replies and all other GET replies reach it unchanged, and every kind of failure
 * gives nullopt. Form bodies and queries are percent-encoded in field order, and each builder is
 * checked against its own path and method. signIn fills LoginInfo and StoredCredentials before
 * each test that needs a signed-in user.
 */
#include "common/net/HTTPLogicDataBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/session/LoginInfo.h"
#include "common/session/StoredCredentials.h"
#include "common/ui/HUD.h"
#include "common/util/GToolUtil.h"
#include "platform/core/Bytes.h"
#include "platform/core/RunLoop.h"
#include "tests/common/net/OperatorHostsFixture.h"

using testsupport::NotificationCounter;
using testsupport::OperatorHostsTest;

namespace {

// What a completion received, and whether it ran at all.
struct Delivery {
    // called tells "ran with nothing" apart from "never ran", which the expiry tests rely on.
    bool called = false;
    std::optional<core::Value> reply;

    HTTPLogicDataBuilder::Completion completion() {
        return [this](std::optional<core::Value> r) {
            called = true;
            reply = std::move(r);
        };
    }
};

// Fills every field the expiry sign-out must clear, so each one can be checked empty afterwards. A
// failing ASSERT here leaves only this helper, not the calling test.
void signIn() {
    auto& user = LoginInfo::sharedInstance();
    user.loginPhone = "13800000000";
    user.loginPassword = "secret";
    user.userID = "1001";
    user.identify = "token";
    user.source = "2";
    ASSERT_TRUE(StoredCredentials::store("alice", "secret"));
}

}  // namespace

// Adds nothing of its own; the server and helpers all come from OperatorHostsTest.
class HTTPLogicDataBuilderTest : public OperatorHostsTest {};

TEST_F(HTTPLogicDataBuilderTest, ExpiryCodesOnAGetSignOutOnceAndNeverReachTheCompletion) {
    // The code appears as a number, as a string, and as a different number. All three sign out,
    // but only the first two show a toast.
    struct Case {
        std::string body;
        bool toast;
    } cases[] = {
        {R"({"code":1013,"msg":"expired"})", true},
        {R"({"code":"1310"})", true},
        {R"({"code":88888888})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The user is signed in again each round, since the previous round's sign-out cleared
        // everything.
        signIn();
        // Toasts from earlier rounds are skipped, so only this round's toasts are compared.
        const auto toastsBefore = toasts().size();
        server.route("GET", "/platform/index/1/0", json(c.body));
        NotificationCounter logout("QZLogout");
        Delivery delivery;
        HTTPLogicDataBuilder::getTopAdsDataFromServerFinishBlock(delivery.completion());
        ASSERT_TRUE(waitFor([&] { return logout.count > 0; }));
        // Letting pending work finish means a second sign-out or a late completion would be
        // counted before the checks.
        core::RunLoop::main().runUntilIdle();

        EXPECT_EQ(logout.count, 1);
        EXPECT_FALSE(delivery.called);
        const auto& user = LoginInfo::sharedInstance();
        EXPECT_EQ(user.loginPhone, "");
        EXPECT_FALSE(user.isLogined());
        EXPECT_EQ(user.userID, "");
        EXPECT_EQ(user.identify, "");
        EXPECT_EQ(user.source, "");
        EXPECT_FALSE(StoredCredentials::userName());
        EXPECT_FALSE(StoredCredentials::password());
        const auto all = toasts();
        const std::vector<std::string> shown(all.begin() + static_cast<long>(toastsBefore), all.end());
        if (c.toast) {
            // Exactly one toast, with this text, is expected.
            EXPECT_EQ(shown, std::vector<std::string>{"登录信息失效，请重新登录"});
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(HTTPLogicDataBuilderTest, OtherGetRepliesReachTheCompletionAsTheyCame) {
    struct Case {
        testsupport::ScriptedReply reply;
        std::optional<core::Value> expected;
    } cases[] = {
        {json(R"({"code":0,"msg":"","value":[1]})"), core::Value::parse(R"({"code":0,"msg":"","value":[1]})")},
        {json(R"({"is4g":"0"})"), core::Value::parse(R"({"is4g":"0"})")},
        {json(R"({"code":"7"})"), core::Value::parse(R"({"code":"7"})")},
        // A list carries no code, even when it holds an expiry code.
        {json(R"([{"code":1013}])"), core::Value::parse(R"([{"code":1013}])")},
        {json("<html>not json</html>"), std::nullopt},
        {json(""), std::nullopt},
        {json(R"({"code":0})", 500), std::nullopt},
        {json(R"({"code":1013})", 404), std::nullopt},
        {json(R"({"code":0})", 201), std::nullopt},
    };
    signIn();
    NotificationCounter logout("QZLogout");
    for (auto& c : cases) {
        SCOPED_TRACE(c.reply.body + " / " + std::to_string(c.reply.status));
        server.route("GET", "/reply", c.reply);
        Delivery delivery;
        HTTPLogicDataBuilder::DoHTTPRequestWithUrl(server.url("/reply"), delivery.completion());
        ASSERT_TRUE(waitFor([&] { return delivery.called; }));
        EXPECT_EQ(delivery.reply, c.expected);
    }
    EXPECT_EQ(logout.count, 0);
    EXPECT_EQ(StoredCredentials::userName(), "alice");
    EXPECT_TRUE(LoginInfo::sharedInstance().isLogined());
}

TEST_F(HTTPLogicDataBuilderTest, APostReplyWithAnExpiryCodeIsHandedOverUnchanged) {
    signIn();
    server.route("POST", "/platform/base/identity/login", json(R"({"code":1013,"msg":"expired"})"));
    NotificationCounter logout("QZLogout");
    Delivery delivery;
    HTTPLogicDataBuilder::loginVorndalWithAccount("alice", "secret", delivery.completion());
    ASSERT_TRUE(waitFor([&] { return delivery.called; }));
    // The POST reply reaches the completion with its expiry code intact, and the login survives.
    EXPECT_EQ(delivery.reply, core::Value::parse(R"({"code":1013,"msg":"expired"})"));
    EXPECT_EQ(logout.count, 0);
    EXPECT_TRUE(LoginInfo::sharedInstance().isLogined());
    EXPECT_EQ(StoredCredentials::password(), "secret");
}

TEST_F(HTTPLogicDataBuilderTest, FailuresOfEveryKindGiveNothing) {
    // A 503 reply to a POST.
    server.route("POST", "/form", json("{}", 503));
    Delivery refusedPost;
    HTTPLogicDataBuilder::requestWithData(core::Value::object(), server.url("/form"), 1, refusedPost.completion());
    Delivery noServer;
    // Nothing listens on port 1, so this request fails to connect.
    HTTPLogicDataBuilder::DoHTTPRequestWithUrl("http://127.0.0.1:1/none", noServer.completion());
    Delivery badUrl;
    HTTPLogicDataBuilder::requestWithData(core::Value::object(), "not a url", 1, badUrl.completion());
    // No completion at all is allowed.
    HTTPLogicDataBuilder::DoHTTPRequestWithUrl(server.url("/missing"), nullptr);
    ASSERT_TRUE(waitFor([&] { return refusedPost.called && noServer.called && badUrl.called; }));
    EXPECT_FALSE(refusedPost.reply);
    EXPECT_FALSE(noServer.reply);
    EXPECT_FALSE(badUrl.reply);
    EXPECT_TRUE(waitFor([&] { return server.requestsFor("/missing").size() == 1; }));
    // Gives the reply time to arrive and be handled with no completion to call.
    core::RunLoop::main().runFor(0.05);
}

TEST_F(HTTPLogicDataBuilderTest, FormFieldsKeepTheirOrderAndCannotBeForged) {
    server.route("*", "/form", json(R"({"code":0})"));
    // The values hold &, =, a space, + and a non-ASCII character, any of which would break or
    // forge fields if sent raw.
    const core::Value fields = {{"name", "a&b=c"}, {"n", 3}, {"z", "中 +"}};
    Delivery post;
    HTTPLogicDataBuilder::requestWithData(fields, server.url("/form"), 1, post.completion());
    ASSERT_TRUE(waitFor([&] { return post.called; }));
    ASSERT_EQ(server.requestsFor("/form").size(), 1u);
    const auto sent = server.requestsFor("/form")[0];
    EXPECT_EQ(sent.method, "POST");
    // Fields keep their given order, not sorted order. & becomes %26, = becomes %3D, a space
    // becomes %20, + becomes %2B, and the character is sent as its three UTF-8 bytes.
    EXPECT_EQ(sent.body, "name=a%26b%3Dc&n=3&z=%E4%B8%AD%20%2B");
    EXPECT_EQ(post.reply, core::Value::parse(R"({"code":0})"));

    // Any method but 1 is a GET that leaves the fields out.
    for (int method : {0, 2, 7}) {
        Delivery get;
        HTTPLogicDataBuilder::requestWithData(fields, server.url("/form"), method, get.completion());
        ASSERT_TRUE(waitFor([&] { return get.called; }));
        const auto last = server.requestsFor("/form").back();
        EXPECT_EQ(last.method, "GET");
        EXPECT_EQ(last.query, "");
        EXPECT_EQ(last.body, "");
    }
}

TEST_F(HTTPLogicDataBuilderTest, TheCardTypeNamesAFileOnlyAsDecimalDigits) {
    server.route("GET", "/clientConfig/json/cardFunction/4.json", json(R"({"is4g":"1"})"));
    Delivery accepted;
    HTTPLogicDataBuilder::isHaveAccess("4", accepted.completion());
    ASSERT_TRUE(waitFor([&] { return accepted.called; }));
    EXPECT_EQ(accepted.reply, core::Value::parse(R"({"is4g":"1"})"));

    // The refused values cover a path escape, a query, a fragment, a slash, an empty string, a
    // sign, and no value at all.
    const std::optional<std::string> refused[] = {"../../platform/index/1/0", "4?x=1", "4#", "4/5", "", "-4", std::nullopt};
    for (const auto& cardType : refused) {
        SCOPED_TRACE(cardType.value_or("(none)"));
        Delivery delivery;
        // A refused card type returns nullptr instead of a request.
        EXPECT_EQ(HTTPLogicDataBuilder::isHaveAccess(cardType, delivery.completion()), nullptr);
        // The completion comes on a later run-loop pass, as it would for a real request.
        EXPECT_FALSE(delivery.called);  // later, as for a request
        core::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(delivery.called);
        EXPECT_FALSE(delivery.reply);
    }
    // Only the accepted card type reached the server.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HTTPLogicDataBuilderTest, BuildersSendTheirFieldsOnTheWire) {
    server.route("*", "/platform/base/identity/login", json("{}"));
    server.route("*", "/agent/platform/agentuser/login", json("{}"));
    server.route("*", "/platform/product/order/user/batch/order", json("{}"));
    // The route's path is already encoded, because the action string enters the path
    // percent-encoded.
    server.route("*", "/platform/auto/recall/order/on%2Foff%3Fx%3D1", json("{}"));
    server.route("*", "/platform/product/order/user/lists/0/5000000000", json("{}"));
    server.route("*", "/platform/personal/bill/user/info", json("{}"));
    server.route("*", "/agent/store/apk/check/version", json(R"({"code":1013})"));

    int done = 0;
    // Counts completions without keeping replies, since only the wire format is checked here.
    auto count = [&done](std::optional<core::Value>) { ++done; };
    HTTPLogicDataBuilder::loginVorndalWithAccount("alice&x=1", "secret", count);
    HTTPLogicDataBuilder::loginDLSWithPhone("13800000000", "secret", std::nullopt, count);
    HTTPLogicDataBuilder::loginDLSWithPhone("13800000000", "secret", std::string("appstore"), count);
    HTTPLogicDataBuilder::createOrderWithGoodID(12, 3, 9.5, count);
    // Both ids exceed 32 bits, so a narrowing conversion would show up in the body.
    HTTPLogicDataBuilder::createOrderWithGoodID(5000000000LL, 4294967297LL, 0.125, count);
    HTTPLogicDataBuilder::postComeCallWhenEndDay("on/off?x=1", count);
    HTTPLogicDataBuilder::queryProductWithType(5000000000LL, count);
    HTTPLogicDataBuilder::getPhoneCardDetailConsumeWithBillType("1&pageNumber=9", count);
    Delivery version;
    HTTPLogicDataBuilder::checkAppVersionWithFinishBlock(version.completion());
    ASSERT_TRUE(waitFor([&] { return done == 8 && version.called; }));

    const std::string digest = GToolUtil::md5("secret");
    // The password travels as its md5 digest, and & and = in the account are encoded.
    EXPECT_EQ(server.requestsFor("/platform/base/identity/login")[0].body,
              "account=alice%26x%3D1&password=" + digest + "&source=0");
    const auto agent = server.requestsFor("/agent/platform/agentuser/login");
    ASSERT_EQ(agent.size(), 2u);
    // The two sign-ins travel at once, so they may arrive in either order.
    std::vector<std::string> agentBodies{agent[0].body, agent[1].body};
    std::sort(agentBodies.begin(), agentBodies.end());
    // The channel field appears only when a channel is given.
    EXPECT_EQ(agentBodies, (std::vector<std::string>{
                               "account=13800000000&password=" + digest + "&source=0&channel=appstore&version=7",
                               "account=13800000000&password=" + digest + "&source=0&version=7"}));
    const auto orders = server.requestsFor("/platform/product/order/user/batch/order");
    ASSERT_EQ(orders.size(), 2u);
    std::vector<std::string> bodies{orders[0].body, orders[1].body};
    std::sort(bodies.begin(), bodies.end());
    // # becomes %23 and : becomes %3A, and the price is written with two decimals: 9.5 becomes
    // 9.50 and 0.125 becomes 0.12.
    EXPECT_EQ(bodies[0], "prodIds=%2312%3A3%3A9.50");
    EXPECT_EQ(bodies[1], "prodIds=%235000000000%3A4294967297%3A0.12");
    EXPECT_EQ(server.requestsFor("/platform/auto/recall/order/on%2Foff%3Fx%3D1")[0].body,
              "actionStr=on%2Foff%3Fx%3D1");
    // The id travels in the path of a GET.
    EXPECT_EQ(server.requestsFor("/platform/product/order/user/lists/0/5000000000")[0].method, "GET");
    const auto bill = server.requestsFor("/platform/personal/bill/user/info")[0];
    // The bill type stays one query value; the month is six digits.
    EXPECT_TRUE(bill.query.starts_with("billType=1%26pageNumber%3D9&pageNumber=1&billTime=")) << bill.query;
    EXPECT_TRUE(bill.query.ends_with("&currentPage=1")) << bill.query;
    // Only the length is compared, because billTime depends on when the test runs; 201901 merely
    // fills its six characters.
    EXPECT_EQ(bill.query.size(), std::string("billType=1%26pageNumber%3D9&pageNumber=1&billTime=201901&currentPage=1").size());
    // The version check is a GET answered like a POST: no expiry handling.
    const auto check = server.requestsFor("/agent/store/apk/check/version")[0];
    EXPECT_EQ(check.method, "GET");
    EXPECT_EQ(check.query, "versionCode=1&type=1&channelId=1&category=1");
    // The expiry code reaches the completion and does not sign anyone out.
    EXPECT_EQ(version.reply, core::Value::parse(R"({"code":1013})"));
}

TEST_F(HTTPLogicDataBuilderTest, AnExpirySignOutHidesTheAskingScreensIndicator) {
    signIn();
    server.route("GET", "/platform/personal/center/user/resource", json(R"({"code":1013})"));
    // The indicator is shown before the request, as a screen would while waiting.
    HUD::showUIBlockingIndicator();
    NotificationCounter logout("QZLogout");
    Delivery delivery;
    HTTPLogicDataBuilder::getPhoneCardBalanceWithFinishBlock(delivery.completion());
    ASSERT_TRUE(waitFor([&] { return logout.count > 0; }));
    // The expiry sign-out hid it, even though no completion ran.
    EXPECT_FALSE(indicatorShown());
    EXPECT_FALSE(delivery.called);
}

TEST_F(HTTPLogicDataBuilderTest, EveryOtherBuilderAsksItsOwnEndpoint) {
    using Build = std::function<void(HTTPLogicDataBuilder::Completion)>;
    const std::string digest = GToolUtil::md5("secret");
    struct Case {
        const char* path;
        const char* method;
        std::string body;
        Build build;
    } cases[] = {
        {"/platform/base/identity/dls/login", "POST", "userId=1001&identity=tok%2B1&account=alice&source=0",
         [](auto done) { HTTPLogicDataBuilder::loginVorndalWithUerID("1001", "alice", "tok+1", done); }},
        {"/platform/activity/cardinfo", "GET", "",
         [](auto done) { HTTPLogicDataBuilder::getCardsWeSellorFromServerFinishBlock(done); }},
        {"/platform/personal/center/user/info", "GET", "",
         [](auto done) { HTTPLogicDataBuilder::getPhoneCardInfoWithFinishBlock(done); }},
        {"/platform/personal/center/user/resource", "GET", "",
         [](auto done) { HTTPLogicDataBuilder::getPhoneCardBalanceWithFinishBlock(done); }},
        {"/platform/personal/center/user/balance", "GET", "",
         [](auto done) { HTTPLogicDataBuilder::getPhoneCardBiboBalanceWithFinishBlock(done); }},
        {"/platform/auto/recall/user/order", "GET", "",
         [](auto done) { HTTPLogicDataBuilder::getPhoneCardShowCallNumberWithFinishBlock(done); }},
        {"/platform/identity/drow/user/login", "POST", "account=alice&password=" + digest + "&orderId=O%2F9",
         [](auto done) { HTTPLogicDataBuilder::verifyOrderWithAccount("alice", "secret", "O/9", done); }},
        {"/platform/identity/drow/user/pay", "POST", "account=alice&orderId=O9&userId=1001",
         [](auto done) { HTTPLogicDataBuilder::biboPayForWithOrderID("O9", "1001", "alice", done); }},
        {"/platform/identity/drow/user/pay", "POST", "z=1&a=b%26c",
         [](auto done) { HTTPLogicDataBuilder::paymentWithData({{"z", 1}, {"a", "b&c"}}, done); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each path is routed before use; the pay path appears twice, so the count is read before
        // each request.
        server.route("*", c.path, json(R"({"code":0,"value":"ok"})"));
        const auto before = server.requestsFor(c.path).size();
        Delivery delivery;
        c.build(delivery.completion());
        ASSERT_TRUE(waitFor([&] { return delivery.called; }));
        EXPECT_EQ(delivery.reply, core::Value::parse(R"({"code":0,"value":"ok"})"));
        const auto sent = server.requestsFor(c.path);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().method, c.method);
        // Even the GET builders send no query.
        EXPECT_EQ(sent.back().query, "");
        EXPECT_EQ(sent.back().body, c.body);
    }
}

TEST_F(HTTPLogicDataBuilderTest, FeedbackIsNeverReportedAsSent) {
    std::optional<bool> sent;
    HTTPLogicDataBuilder::sendFeedBackToServer("text", [&sent](bool s) { sent = s; });
    // The callback runs synchronously with false.
    EXPECT_EQ(sent, false);
    HTTPLogicDataBuilder::sendFeedBackToServer("text", nullptr);
    // Neither call sent any request.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(GJSONObjectFromData, ReadsListsAndObjectsOnly) {
    EXPECT_FALSE(GJSONObjectFromData({}));
    // A bare number is valid JSON but not a list or an object, so it is refused.
    EXPECT_FALSE(GJSONObjectFromData(core::bytesOf("5")));
    EXPECT_FALSE(GJSONObjectFromData(core::bytesOf("{\"a\":")));
    // dump keeps the key order of the input, b before a.
    EXPECT_EQ(GJSONObjectFromData(core::bytesOf(R"({"b":1,"a":[2]})"))->dump(), R"({"b":1,"a":[2]})");
    EXPECT_TRUE(GJSONObjectFromData(core::bytesOf("[]"))->is_array());
}
