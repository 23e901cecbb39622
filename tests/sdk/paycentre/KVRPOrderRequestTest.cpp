// The order-create requests against a loopback pay service: hosts, fields, and the reply road.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/paycentre/KVRPOrderRequest.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/PayServiceURLs.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/sdk/paycentre/PayTestSupport.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/NotificationCounter.h"

using testsupport::LoopbackServer;
using testsupport::NotificationCounter;
using testsupport::ScriptedReply;

namespace {

// The plain order-create path for game 37 with access 300 and type 9. The reply tests route their
// scripted answers here.
constexpr const char* kPlainPath = "/payweb/app/300/9/order/create";

class KVRPOrderRequestTest : public ::testing::Test {
protected:
    // Sets game 37, payFrom 2 and area 5. The cases below expect plain orders to send these as
    // imprestDestination and areaId, in place of the order's own "1" and "0".
    void SetUp() override {
        sdktest::useSdkSettings(server.url(""));
        auto& state = KVRPToolConstants::getInstance();
        state.payGameId = "37";
        state.payFrom = "2";
        state.areaID = "5";
    }

    // Every order field filled with its own name, so a field sent from the wrong argument shows.
    static KVRPOrderRequest::Order filledOrder() {
        // imprestDestination "1" and areaId "0" are the exceptions to the own-name rule. extend is
        // left empty so the test can check how an absent argument is sent.
        return {.accessId = "300", .accessType = "9", .productName = "productName", .cardTypeId = "cardTypeId",
                .paymentId = "paymentId", .captchaValue = "captchaValue", .random = "random",
                .imprestDestination = "1", .gameId = "gameId", .areaId = "0", .passport = "passport",
                .retypePassport = "retypePassport", .amount = "amount", .extend = std::nullopt, .cardNo = "cardNo",
                .cardPassword = "cardPassword"};
    }

    // Waits for the reply to the operation's request to be handled; the request as the server saw it.
    testsupport::ReceivedRequest sentRequest(NotificationCounter& back) {
        // Notes the counter, then runs the main loop until one more orderParamBack arrives or 5
        // seconds pass.
        const int before = back.count;
        core::RunLoop::main().runUntil([&] { return back.count > before; }, 5.0);
        EXPECT_EQ(back.count, before + 1);
        const auto requests = server.requests();
        // When the server saw nothing, this returns an empty request, so the field checks fail
        // instead of reading past an empty vector.
        return requests.empty() ? testsupport::ReceivedRequest{} : requests.back();
    }

    LoopbackServer& server = LoopbackServer::ofThisProgram();
};

TEST_F(KVRPOrderRequestTest, EachOperationSendsItsFieldsInOrderToItsHost) {
    using Names = std::vector<std::string>;
    // Field names in the order a plain order sends them. The checks compare whole ordered lists,
    // so a reordering fails.
    const Names plainFields = {"productName", "cardTypeId", "paymentId", "imprestDestination", "gameId", "areaId",
                               "passport", "retypePassport", "amount", "extend", "captchaValue", "random"};
    const Names cardFields = {"cardNo", "cardPassword", "imprestDestination", "gameId", "areaId", "passport",
                              "retypePassport", "amount", "extend", "captchaValue", "random"};
    // Phone-card orders send cardNo and cardPassword first, then every plain field.
    Names phoneFields = {"cardNo", "cardPassword"};
    phoneFields.insert(phoneFields.end(), plainFields.begin(), plainFields.end());

    struct Case {
        const char* name;
        const char* gameId;
        std::function<void(KVRPOrderRequest&, const KVRPOrderRequest::Order&)> send;
        std::string path;
        Names fields;
        // imprestDestination, areaId, cardNo, cardPassword as sent.
        std::vector<std::string> values;
    };
    // The host follows the game id: "37" goes to /payweb, while "036" and "36" go to /topup. Kind
    // 0 of httpRequestInitEx is sms and kind 1 is the one-card route. One-card orders send cardNo
    // from the order's cardTypeId and cardPassword from its paymentId. Every kind other than plain
    // sends imprestDestination 1 and areaId 0.
    const std::vector<Case> cases = {
        {"plain, game 37", "37", [](auto& r, const auto& o) { r.httpRequestInit(o, true); },
         "/payweb/app/300/9/order/create", plainFields, {"2", "5", "<absent>", "<absent>"}},
        {"plain, game 036", "036", [](auto& r, const auto& o) { r.httpRequestInit(o, true); },
         "/topup/app/300/9/order/create", plainFields, {"2", "5", "<absent>", "<absent>"}},
        {"sms", "36", [](auto& r, const auto& o) { r.httpRequestInitEx(o, true, 0); },
         "/topup/app/300/9/shenfsms/order/create", plainFields, {"1", "0", "<absent>", "<absent>"}},
        {"one-card", "36", [](auto& r, const auto& o) { r.httpRequestInitEx(o, true, 1); },
         "/card/app/300/9/qxcard", cardFields, {"1", "0", "cardTypeId", "paymentId"}},
        {"phone card", "37", [](auto& r, const auto& o) { r.httpRequestInitMobilePay(o, true, 2); },
         "/payweb/app/300/9/phonecard", phoneFields, {"1", "0", "cardNo", "cardPassword"}},
    };
    // One counter serves all cases; sentRequest compares against the count taken before each send.
    NotificationCounter back(OrderNotifications::orderParamBack);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KVRPToolConstants::getInstance().payGameId = c.gameId;
        // The test keeps no reference to the request, so the notification arriving shows that the
        // request outlives this statement until its reply is handled.
        c.send(*std::make_shared<KVRPOrderRequest>(), filledOrder());
        const auto request = sentRequest(back);
        EXPECT_EQ(request.path, c.path);
        const auto fields = paytest::formFields(request);
        EXPECT_EQ(paytest::names(fields), c.fields);
        EXPECT_EQ(paytest::valueOf(fields, "imprestDestination"), c.values[0]);
        EXPECT_EQ(paytest::valueOf(fields, "areaId"), c.values[1]);
        EXPECT_EQ(paytest::valueOf(fields, "cardNo"), c.values[2]);
        EXPECT_EQ(paytest::valueOf(fields, "cardPassword"), c.values[3]);
        EXPECT_EQ(paytest::valueOf(fields, "extend"), "") << "an absent argument goes as an empty field";
        EXPECT_EQ(paytest::valueOf(fields, "captchaValue"), "captchaValue");
        EXPECT_EQ(paytest::valueOf(fields, "random"), "random");
    }
}

// With the captcha flag false, captchaValue and random go as empty fields even though the order
// fills them.
TEST_F(KVRPOrderRequestTest, WithoutACaptchaTheCaptchaFieldsGoEmpty) {
    NotificationCounter back(OrderNotifications::orderParamBack);
    std::make_shared<KVRPOrderRequest>()->httpRequestInit(filledOrder(), false);
    const auto fields = paytest::formFields(sentRequest(back));
    EXPECT_EQ(paytest::valueOf(fields, "captchaValue"), "");
    EXPECT_EQ(paytest::valueOf(fields, "random"), "");
}

// "/" and "?" are escaped to %2F and %3F, so "3/../x?y" stays one path segment and cannot climb
// out of /payweb/app.
TEST_F(KVRPOrderRequestTest, AccessValuesAreEscapedAsPathSegments) {
    NotificationCounter back(OrderNotifications::orderParamBack);
    auto order = filledOrder();
    order.accessId = "3/../x?y";
    std::make_shared<KVRPOrderRequest>()->httpRequestInit(order, false);
    EXPECT_EQ(sentRequest(back).path, "/payweb/app/3%2F..%2Fx%3Fy/9/order/create");
}

// Kind 2 is not a kind httpRequestInitEx knows, so it is expected to send no request and post
// neither notification. runUntilIdle drains any queued work before the counts are read.
TEST_F(KVRPOrderRequestTest, AnUnknownKindSendsNothing) {
    NotificationCounter back(OrderNotifications::orderParamBack);
    NotificationCounter failed(OrderNotifications::orderRequestFailed);
    std::make_shared<KVRPOrderRequest>()->httpRequestInitEx(filledOrder(), true, 2);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(back.count + failed.count, 0);
}

// Runs in a fresh process because it swaps the SDK resources for a card host that cannot form an
// address. Kind 1 uses the card host, so nothing is sent and nothing is posted.
TEST(KVRPOrderRequest, AnAddressThatDoesNotFormSendsNothing) {
    testsupport::inFreshProcess([] {
        testsupport::useResources({{"sdk", {{"cardServiceHost", "not a host"}}}});
        NotificationCounter back(OrderNotifications::orderParamBack);
        NotificationCounter failed(OrderNotifications::orderRequestFailed);
        std::make_shared<KVRPOrderRequest>()->httpRequestInitEx({.accessId = "300", .accessType = "9"}, true, 1);
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(back.count + failed.count, 0);
    });
}

TEST_F(KVRPOrderRequestTest, TheReplyReplacesOrClearsTheCurrentOrderBeforeItIsAnnounced) {
    auto& state = KVRPToolConstants::getInstance();
    std::vector<std::string> seen;
    // The observer reads the current order while the notification is being delivered, which proves
    // the model was replaced or cleared before posting. "none" stands for a cleared model.
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        OrderNotifications::orderParamBack, nullptr, [&](const core::Notification&) {
            seen.push_back(state.orderModel ? state.orderModel->getOrderNo() : "none");
        });
    struct Reply {
        int status;
        const char* body;
        const char* expected;
    };
    // An object with msgcode 1, whether numeric or the string "1", sets the order. HTML, a JSON
    // array, or a status of 500 clears the order, even when the body is a valid order.
    const Reply replies[] = {
        {200, R"({"msgcode":1,"orderNo":"A1"})", "A1"},
        {200, "<html>busy</html>", "none"},
        {200, R"([1,2])", "none"},
        {200, R"({"msgcode":"1","orderNo":"B2"})", "B2"},
        {500, R"({"msgcode":1,"orderNo":"C3"})", "none"},
    };
    for (const auto& [status, body, expected] : replies) {
        // Each reply is routed again before its send, so every iteration sees only its own
        // scripted answer.
        server.route("POST", kPlainPath, ScriptedReply{}.withStatus(status).withBody(body));
        const auto before = seen.size();
        std::make_shared<KVRPOrderRequest>()->httpRequestInit(filledOrder(), false);
        core::RunLoop::main().runUntil([&] { return seen.size() > before; }, 5.0);
        ASSERT_EQ(seen.size(), before + 1) << body;
        EXPECT_EQ(seen.back(), expected) << body;
    }
}

TEST_F(KVRPOrderRequestTest, ATransferFailureIsAnnouncedAndKeepsTheCurrentOrder) {
    auto& state = KVRPToolConstants::getInstance();
    state.orderModel = std::make_shared<const OrderModel>(core::Value{{"orderNo", "KEEP"}});
    // The scripted reply is cut off, so the transfer fails instead of delivering the "NEW" order.
    server.route("POST", kPlainPath, ScriptedReply{}.withBody(R"({"orderNo":"NEW"})").droppingAfter(2));
    NotificationCounter back(OrderNotifications::orderParamBack);
    NotificationCounter failed(OrderNotifications::orderRequestFailed);
    std::make_shared<KVRPOrderRequest>()->httpRequestInit(filledOrder(), false);
    // Waits up to 10 seconds for the failure. The checks then show that no orderParamBack was
    // posted and the existing "KEEP" order survives.
    core::RunLoop::main().runUntil([&] { return failed.count > 0; }, 10.0);
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(back.count, 0);
    ASSERT_TRUE(state.orderModel);
    EXPECT_EQ(state.orderModel->getOrderNo(), "KEEP");
}

// Worked addresses: the game id " 36" is escaped in the path as %2036 and still selects /topup.
// The access id "a&b" goes into the query as a%26b. payHost gives /topup and cardServiceHost gives
// /card for the captcha image. The game id 37 selects /payweb.
TEST(PayServiceURLs, AmountCardsAndCaptchaAddressesFollowThePayContext) {
    const std::string base = LoopbackServer::ofThisProgram().url("");
    sdktest::useSdkSettings(base);
    auto& state = KVRPToolConstants::getInstance();
    state.payGameId = " 36";
    state.payAccessId = "a&b";
    state.payAccessType = "9";
    EXPECT_EQ(PayServiceURLs::amountCards(198), base + "/topup/m/ajax/cards/query/%2036/198");
    EXPECT_EQ(PayServiceURLs::captchaImage(PayServiceURLs::payHost(), "U-1"),
              base + "/topup/Captcha.jpg?accountid=U-1&asid=a%26b&asty=9");
    EXPECT_EQ(PayServiceURLs::captchaImage(PayServiceURLs::cardServiceHost(), "U-2"),
              base + "/card/Captcha.jpg?accountid=U-2&asid=a%26b&asty=9");
    state.payGameId = "37";
    EXPECT_EQ(PayServiceURLs::amountCards(198), base + "/payweb/m/ajax/cards/query/37/198");
}

}  // namespace
