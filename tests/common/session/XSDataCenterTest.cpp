/*
 * Tests the sign-in flow of the XSDataCenter singleton against a LoopbackServer. The flow is a
 * login form post, then a binding post that carries the session from the first, and the tests
 * cover their signatures and how replies, transfer failures and a newer sign-in decide the
 * completion, the toasts and whether the user is kept. The fixture puts a window on screen so
 * toasts and the blocking indicator have a view, points the passport host at the server and sets a
 * user. Outcomes are read from recorded completions, toast labels and center fields after the main
 * run loop has run. Posted notifications then drive the handling that remembers or forgets the
 * user.
 */
#include "common/session/XSDataCenter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/session/XSUserInfo.h"
#include "common/ui/HUD.h"
#include "common/util/XSUtility.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/crypto/Md5.h"
#include "platform/net/Url.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NotificationCounter.h"

using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;
using testsupport::ScriptedReply;

namespace {

constexpr const char* kLoginPath = "/passport/generalLogin.do";
constexpr const char* kBindingPath = "/passport/login/getValidateInfo.do";
// Toast text for server errors, transfer failures and refusals that carry no message.
constexpr const char* kNetworkFailure = "网络异常，请稍后再试";
// Toast text for a binding reply that shows neither mobile nor e-mail authentication.
constexpr const char* kUnbound = "为了您的账号安全，请尽快完善手机或邮箱信息";

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields formFields(const ReceivedRequest& request) {
    Fields fields;
    std::string_view body = request.body;
    while (!body.empty()) {
        auto end = body.find('&');
        auto pair = body.substr(0, end);
        auto eq = pair.find('=');
        fields.emplace_back(net::percentUnescape(pair.substr(0, eq)).value_or("<bad>"),
                            eq == std::string_view::npos ? "<none>" : net::percentUnescape(pair.substr(eq + 1)).value_or("<bad>"));
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    }
    return fields;
}

// Writes each byte as two upper-case hex digits, high nibble first, so "a&" (0x61, 0x26) becomes
// "6126"; multi-byte characters give one pair per byte.
std::string upperHex(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Upper-case hex MD5 of the text, the form the sVerifyStr values are compared in.
std::string upperMd5(const std::string& text) {
    return core::asciiUppercased(crypto::Md5::hex(text));
}

// A reply with a JSON content type; tests chain status, holding or dropping onto it.
ScriptedReply json(std::string body) { return ScriptedReply().withBody(std::move(body)).withContentType("application/json"); }

// The toasts on the screen, oldest first (the manual clock keeps them there).
std::vector<std::string> toasts() {
    // Collects label texts from each view on the root view that carries the toast tag, and returns
    // none when there is no root view.
    std::vector<std::string> texts;
    const auto screen = HUD::rootView();
    if (!screen) return texts;
    for (const auto& view : screen->subviews()) {
        if (view->tag != HUD::toastTag) continue;
        for (const auto& child : view->subviews()) {
            if (const auto label = std::dynamic_pointer_cast<ui::Label>(child)) texts.push_back(label->text());
        }
    }
    return texts;
}

void clearToasts() {
    const auto screen = HUD::rootView();
    if (!screen) return;
    // Iterates a copy of the subview list, because removeFromSuperview changes the root view's own
    // list.
    const auto views = screen->subviews();
    for (const auto& view : views) {
        if (view->tag == HUD::toastTag) view->removeFromSuperview();
    }
}

// The indicator counts as shown while ProgressHUD finds a HUD on the root view.
bool indicatorShown() { return ui::ProgressHUD::HUDForView(HUD::rootView()) != nullptr; }

class XSDataCenterTest : public testing::Test {
protected:
    XSDataCenterTest() {
        // A screen for the toasts and the blocking indicator to land on.
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        // The environment switch runs before the host is set, since setIsDebug replaces every host
        // and would overwrite the loopback URL.
        center.setIsDebug(false);
        center.quoll_innerme_web_url = server.url("");
        center.gameId = "37";
        signIn("vorndal01", "password");
    }

    void signIn(std::string passport, std::string password) {
        // A new XSUserInfo each time, because a refused or failed sign-in sets userInfo to null.
        center.userInfo = std::make_shared<XSUserInfo>();
        center.userInfo->passport = std::move(passport);
        center.userInfo->password = std::move(password);
    }

    // Starts a sign-in as the screens do (indicator on), and records each completion.
    void start() {
        HUD::showUIBlockingIndicator();
        center.doLoginRequestWithCompletion([this](bool success) { results.push_back(success); });
    }

    // Runs the main loop until done returns true or ten seconds pass, and returns false on
    // timeout.
    bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 10.0); }
    // Runs what is already posted, such as the toasts.
    void settle() { core::RunLoop::main().runUntilIdle(); }

    // Held by the fixture so HUD::rootView finds a screen throughout each test.
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    LoopbackServer server;
    // A reference to the process-wide singleton, so fields such as state and lastPassport carry
    // over from test to test unless a test resets them.
    XSDataCenter& center = XSDataCenter::getInstance();
    std::vector<bool> results;
};

}  // namespace

TEST_F(XSDataCenterTest, TheEnvironmentSwitchReplacesTheWholeConfiguration) {
    const auto& settings = core::Settings::shared();
    struct Case {
        bool debug;
        const char* accessId;
        const char* section;
        std::size_t passwordLength, seedLength;
    } cases[] = {{true, "33", "passport.test.", 16, 16}, {false, "302", "passport.production.", 17, 13}};
    for (const auto& c : cases) {
        center.setIsDebug(c.debug);
        const std::string s = c.section;
        EXPECT_EQ(center.isDebug(), c.debug);
        EXPECT_EQ(center.access_id, c.accessId);
        EXPECT_EQ(center.access_type, "6");
        EXPECT_EQ(center.return_type, "json");
        EXPECT_EQ(center.access_pwd, settings.text(s + "accessPwd"));
        EXPECT_EQ(center.access_pwd.size(), c.passwordLength);
        EXPECT_EQ(center.access_seed, settings.text(s + "accessSeed"));
        EXPECT_EQ(center.access_seed.size(), c.seedLength);
        for (const auto& secret : {center.access_pwd, center.access_seed})
            for (unsigned char ch : secret) EXPECT_TRUE(std::isalnum(ch)) << secret;
        EXPECT_EQ(center.quoll_innerme_web_url, settings.text(s + "passportHost"));
        EXPECT_EQ(center.quoll_platform, settings.text(s + "platformHost"));
        EXPECT_EQ(center.quoll_onecard_sandbox, settings.text(s + "paymentHost"));
        EXPECT_EQ(center.quoll_mobile_register, settings.text(s + "registerHost"));
        EXPECT_EQ(center.quoll_special_domain, settings.text("passport.topUpHost"));
        for (const auto& host : {center.quoll_innerme_web_url, center.quoll_platform, center.quoll_special_domain,
                                 center.quoll_onecard_sandbox, center.quoll_mobile_register})
            EXPECT_EQ(host.rfind("https://", 0), 0u) << host;
    }
    // In the test section the register host equals the passport host, and the two sections'
    // passport hosts differ, so the switch visibly changes the URL.
    center.setIsDebug(true);
    EXPECT_EQ(center.quoll_mobile_register, center.quoll_innerme_web_url);
    EXPECT_NE(settings.text("passport.test.passportHost"), settings.text("passport.production.passportHost"));
}

TEST_F(XSDataCenterTest, ASignInSendsBothStepsWithTheirSignaturesAndKeepsTheSession) {
    // The binding reply has a sessionId of its own, which replaces the first step's on success;
    // aid comes as a JSON number and is sent as text.
    server.route("POST", kLoginPath, json(R"({"msgcode":1,"sessionId":"S-1","aid":4711})"));
    server.route("POST", kBindingPath, json(R"({"msgcode":1,"sessionId":"S-2","info":{"isMobileAuthed":true}})"));
    // The & and = in the passport check that the account is hex-encoded before it goes into the
    // form body.
    signIn("vorn&dal=01", "password");

    start();
    ASSERT_TRUE(waitFor([&] { return !results.empty(); }));
    settle();

    const std::string pwdId = center.access_pwd, seed = center.access_seed;
    const std::string device = XSUtility::deviceID().value_or("");
    ASSERT_EQ(device.size(), 36u);
    EXPECT_EQ(center.sourceUUID, device);
    // Account, uuid and later the session id are sent as upper-case hex of their bytes, and the
    // password as its MD5 hex.
    const std::string account = upperHex("vorn&dal=01"), uuid = upperHex(device);
    const std::string pwd = "5f933566e6a228758725650790720349";  // MD5 of "password"

    auto logins = server.requestsFor(kLoginPath);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].header("Content-Type").value_or("").rfind("application/x-www-form-urlencoded", 0), 0u);
    // The login signature joins accessId, accessPasswd, accessType, account, pwd, uuid, gameId,
    // returnType and the seed with no separator; it leaves out extendValue and version and puts
    // returnType after gameId.
    const std::string loginSignature = upperMd5("302" + pwdId + "6" + account + pwd + uuid + "37" + "json" + seed);
    EXPECT_EQ(formFields(logins[0]), (Fields{{"accessId", "302"},
                                            {"accessPasswd", pwdId},
                                            {"accessType", "6"},
                                            {"returnType", "json"},
                                            {"account", account},
                                            {"pwd", pwd},
                                            {"uuid", uuid},
                                            {"extendValue", "AP"},
                                            {"version", "2"},
                                            {"gameId", "37"},
                                            {"sVerifyStr", loginSignature}}));
    EXPECT_EQ(loginSignature.size(), 32u);

    auto bindings = server.requestsFor(kBindingPath);
    ASSERT_EQ(bindings.size(), 1u);
    // The binding step sends the hex of the first step's sessionId, not the one the binding reply
    // will give.
    const std::string session = upperHex("S-1");
    EXPECT_EQ(formFields(bindings[0]),
              (Fields{{"accessId", "302"},
                      {"accessPasswd", pwdId},
                      {"accessType", "6"},
                      {"sessionId", session},
                      {"uuid", uuid},
                      {"aid", "4711"},
                      {"gameId", "37"},
                      {"returnType", "json"},
                      {"sVerifyStr", upperMd5("302" + pwdId + "6" + session + uuid + "4711" + "37" + "json" + seed)}}));

    // Success sets state, keeps the binding session id, keeps aid as text and keeps the user.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(center.state);
    EXPECT_EQ(center.sessionId, "S-2");
    EXPECT_EQ(center.aid, "4711");
    ASSERT_NE(center.userInfo, nullptr);
    EXPECT_EQ(center.userInfo->passport, "vorn&dal=01");
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(indicatorShown());  // the caller hides it once the operator stage has answered
}

TEST_F(XSDataCenterTest, ARefusedSignInStepTellsWhyHidesTheIndicatorAndLetsTheUserGo) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::string toast;
    } cases[] = {
        {"server error", json(R"({"msgcode":1,"sessionId":"S"})").withStatus(500), kNetworkFailure},
        {"refused", json(R"({"msgcode":"1003","message":"账号不存在"})"), "账号不存在"},
        {"empty session", json(R"({"msgcode":"1","sessionId":""})"), "用户名或密码错误"},
        {"no session", json(R"({"msgcode":1,"aid":3})"), "用户名或密码错误"},
        {"no JSON object", ScriptedReply().withBody("<html>busy</html>"), kNetworkFailure},
        {"refused without message", json(R"({"msgcode":0})"), kNetworkFailure},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        results.clear();
        // A non-2xx status or a body that is no JSON object gives the network text. A refusal
        // gives its message, or the network text without one, and msgcode counts whether it is a
        // number or text. A success without a non-empty sessionId gives the credential error.
        server.route("POST", kLoginPath, c.reply);
        signIn("vorndal01", "password");
        start();
        // A refused first step never calls the completion, so the wait is on the toast instead.
        ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
        settle();
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_FALSE(indicatorShown());
        EXPECT_EQ(center.userInfo, nullptr);
        EXPECT_TRUE(results.empty());
    }
    // No case went on to the binding step.
    EXPECT_TRUE(server.requestsFor(kBindingPath).empty());
}

TEST_F(XSDataCenterTest, TheBindingStepDecidesTheOutcome) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::vector<std::string> toasts;
        bool success;
    } cases[] = {
        {"bound by mobile", json(R"({"msgcode":1,"sessionId":"B","info":{"isMobileAuthed":true}})"), {}, true},
        {"bound by e-mail", json(R"({"msgcode":"1","sessionId":"B","info":{"isMobileAuthed":null,"isEmailAuthed":true}})"), {}, true},
        {"unbound", json(R"({"msgcode":1,"sessionId":"B","info":{"isMobileAuthed":null,"isEmailAuthed":false}})"), {kUnbound}, true},
        {"no info", json(R"({"msgcode":1,"sessionId":"B"})"), {kUnbound}, true},
        {"refused", json(R"({"msgcode":7,"message":"校验失败"})"), {"校验失败"}, false},
        {"server error", json(R"({"msgcode":1})").withStatus(502), {kNetworkFailure}, false},
    };
    // The login step always succeeds here, with aid as text, so only the binding reply varies.
    server.route("POST", kLoginPath, json(R"({"msgcode":1,"sessionId":"S","aid":"12"})"));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        results.clear();
        // state starts false in the success cases so that it can be seen becoming true.
        center.state = !c.success;
        server.route("POST", kBindingPath, c.reply);
        signIn("vorndal01", "password");
        start();
        // Every binding outcome calls the completion, unlike a refused first step: false for a
        // refusal or server error, true otherwise.
        ASSERT_TRUE(waitFor([&] { return !results.empty(); }));
        settle();
        EXPECT_EQ(results, std::vector<bool>{c.success});
        // An account with neither mobile nor e-mail authenticated, or with no info, still succeeds
        // but gets the unbound toast; null does not count as authenticated.
        EXPECT_EQ(toasts(), c.toasts);
        // The indicator stays up after every binding outcome, failures included.
        EXPECT_TRUE(indicatorShown());
        EXPECT_EQ(center.userInfo != nullptr, c.success);  // a refusal lets the user go
        if (c.success) {
            EXPECT_TRUE(center.state);
            EXPECT_EQ(center.sessionId, "B");
        }
    }
}

TEST_F(XSDataCenterTest, ATransferFailureOfEitherStepCompletesWithFalse) {
    for (const char* failing : {kLoginPath, kBindingPath}) {
        SCOPED_TRACE(failing);
        clearToasts();
        results.clear();
        center.state = true;
        server.route("POST", kLoginPath, json(R"({"msgcode":1,"sessionId":"S","aid":1})"));
        server.route("POST", kBindingPath, json(R"({"msgcode":1,"sessionId":"B"})"));
        // This route replaces the one just set for the failing path and drops the connection, so
        // the transfer itself fails instead of returning a reply.
        server.route("POST", failing, json(R"({"msgcode":1,"sessionId":"S","aid":1})").droppingAfter(3));
        signIn("vorndal01", "password");
        start();
        ASSERT_TRUE(waitFor([&] { return !results.empty(); }));
        settle();
        // A transfer failure in either step completes with false, shows the network text, clears
        // state and lets the user go.
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_EQ(toasts(), std::vector<std::string>{kNetworkFailure});
        EXPECT_FALSE(center.state);
        EXPECT_EQ(center.userInfo, nullptr);
    }
}

TEST_F(XSDataCenterTest, ASecondSignInCancelsTheFirstSilently) {
    // held() leaves login requests unanswered until release, so two sign-ins are in flight at
    // once.
    server.route("POST", kLoginPath, json(R"({"msgcode":1,"sessionId":"S","aid":1})").held());
    server.route("POST", kBindingPath, json(R"({"msgcode":1,"sessionId":"B","info":{"isEmailAuthed":1}})"));
    std::vector<bool> first;
    HUD::showUIBlockingIndicator();
    center.doLoginRequestWithCompletion([&](bool success) { first.push_back(success); });
    // The first request has reached the server before the second sign-in starts.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));

    start();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return !results.empty(); }));
    settle();

    // The superseded sign-in never completes and shows no toast, and its reply starts no binding
    // step: only one binding request goes out.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(server.requestsFor(kBindingPath).size(), 1u);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(XSDataCenterTest, ASignInStartedDuringTheBindingStepCancelsItToo) {
    server.route("POST", kLoginPath, json(R"({"msgcode":1,"sessionId":"S","aid":1})"));
    // Here the binding step is held, so the second sign-in starts while the first is already in
    // its second step.
    server.route("POST", kBindingPath, json(R"({"msgcode":1,"sessionId":"B","info":{"isEmailAuthed":true}})").held());
    std::vector<bool> first;
    center.doLoginRequestWithCompletion([&](bool success) { first.push_back(success); });
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));

    start();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return !results.empty(); }));
    settle();

    // The first sign-in, cancelled during binding, never completes.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(XSDataCenterTest, TheOperatorStageOutcomeRemembersOrLetsGoOfTheUser) {
    // Counts userListUpdated posts from here to the end of the test.
    testsupport::NotificationCounter listUpdates("userListUpdated");
    auto& notifications = core::NotificationCenter::defaultCenter();
    auto& defaults = core::UserDefaults::standard();
    center.lastPassport = "earlier";

    // QZLoginFinished adds the current user to the saved list, stores its passport under
    // "account", clears lastPassport and posts userListUpdated.
    notifications.post("QZLoginFinished");
    ASSERT_EQ(XSUserInfo::getAllUserInfo().size(), 1u);
    EXPECT_EQ(XSUserInfo::getAllUserInfo()[0]->passport, "vorndal01");
    EXPECT_EQ(defaults.stringForKey("account"), "vorndal01");
    EXPECT_EQ(center.lastPassport, "");
    EXPECT_EQ(listUpdates.count, 1);

    // QZLoginFailed moves the passport into lastPassport, empties the stored account and drops the
    // user.
    notifications.post("QZLoginFailed");
    EXPECT_EQ(center.lastPassport, "vorndal01");
    EXPECT_EQ(defaults.stringForKey("account"), "");
    EXPECT_EQ(center.userInfo, nullptr);

    notifications.post("QZLogout");  // the home tab answers a failure with a sign-out
    // QZLogout clears lastPassport as well.
    EXPECT_EQ(center.lastPassport, "");
    EXPECT_EQ(defaults.stringForKey("account"), "");

    notifications.post("QZLoginFinished");  // nobody to remember
    // With userInfo null, QZLoginFinished saves nothing and posts no update.
    EXPECT_EQ(listUpdates.count, 1);
    EXPECT_EQ(XSUserInfo::getAllUserInfo().size(), 1u);
}
