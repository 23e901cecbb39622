/*
 * Drives LoginViewModel's sign-in, automatic sign-in, per-card switches, event map, user-info
 * query and credential storage against replies routed on the loopback server. Each test routes a
 * reply, calls a static LoginViewModel entry point, and spins the main run loop until a Journal,
 * flag or counter shows the reply was handled. It then checks notifications, toasts, the LoginInfo
 * singleton and StoredCredentials. Journal puts notifications and the completion into one vector,
 * so their relative order is asserted and not just their presence. The fixture's TearDown signs
 * out as at launch, which keeps singleton state from leaking between tests.
 */
#include "account/passport/LoginViewModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/session/LoginInfo.h"
#include "common/session/StoredCredentials.h"
#include "common/session/XSDataCenter.h"
#include "common/ui/HUD.h"
#include "common/util/GToolUtil.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Keychain.h"
#include "tests/account/passport/PassportFixture.h"

using testsupport::NotificationCounter;

namespace {

// The operator platform's sign-in path: tests route its reply and read back the request body sent
// to it.
constexpr const char* kSignInPath = "/platform/base/identity/login";

// The order in which the sign-in's notifications and its completion came.
struct Journal {
    // Notification names and "complete" in arrival order, so a test can require the notification
    // to precede the completion.
    std::vector<std::string> events;
    // Stays empty unless the completion runs; it then holds what the completion was given, which
    // may itself be nullopt.
    std::optional<core::Value> reply;
    // The observers capture this, so a Journal must stay in scope while the run loop delivers the
    // notifications a test waits on.
    core::Observation finished = core::NotificationCenter::defaultCenter().addObserver(
        "QZLoginFinished", nullptr, [this](const core::Notification&) { events.push_back("QZLoginFinished"); });
    core::Observation failed = core::NotificationCenter::defaultCenter().addObserver(
        "QZLoginFailed", nullptr, [this](const core::Notification&) { events.push_back("QZLoginFailed"); });
    core::Observation logout = core::NotificationCenter::defaultCenter().addObserver(
        "QZLogout", nullptr, [this](const core::Notification&) { events.push_back("QZLogout"); });

    // Each call returns a fresh callback tied to this Journal; it logs "complete" before keeping
    // the reply.
    LoginViewModel::ReplyCompletion completion() {
        return [this](std::optional<core::Value> r) {
            events.push_back("complete");
            reply = std::move(r);
        };
    }
};

}  // namespace

class LoginViewModelTest : public testsupport::PassportServiceTest {
protected:
    // The passport service answers both steps of its sign-in on the loopback server.
    void routePassport(const std::string& bindingReply) {
        // Points the passport base URL at the loopback server; the first step always answers with
        // session S1 and aid 42, and only the binding step's reply varies per test.
        XSDataCenter::getInstance().quoll_innerme_web_url = server.url("");
        server.route("POST", "/passport/generalLogin.do", json(R"({"msgcode":1,"sessionId":"S1","aid":"42"})"));
        server.route("POST", "/passport/login/getValidateInfo.do", json(bindingReply));
    }
};

TEST_F(LoginViewModelTest, ASuccessfulSignInFillsTheOperatorUserBeforeTheCompletion) {
    // userId arrives as the number 1001, and the user must end up holding the text "1001".
    server.route("POST", kSignInPath,
                 json(R"({"code":0,"msg":"ok","value":{"phone":"13800000000","userId":1001,"identity":"tok",)"
                      R"("cardType":"4","source":"2"}})"));
    Journal journal;
    // The password holds '&' and '=', but the body check below expects only its MD5 to be sent, so
    // those characters never reach the form encoding. The plain text is kept in the user.
    LoginViewModel::loginRequest("alice", "p&ss=1", journal.completion());
    // Waiting for any event is enough, because the next assertion requires the completion to be
    // there as well.
    ASSERT_TRUE(waitFor([&] { return !journal.events.empty(); }));

    EXPECT_EQ(journal.events, (std::vector<std::string>{"QZLoginFinished", "complete"}));
    ASSERT_TRUE(journal.reply);
    EXPECT_EQ(core::intValue((*journal.reply)["code"]), 0);
    const auto& user = LoginInfo::sharedInstance();
    EXPECT_EQ(user.loginPhone, "13800000000");
    EXPECT_EQ(user.loginPassword, "p&ss=1");
    EXPECT_EQ(user.userID, "1001");
    EXPECT_EQ(user.identify, "tok");
    EXPECT_EQ(user.cardType, "4");
    EXPECT_EQ(user.source, "2");
    EXPECT_TRUE(user.isLogined());
    // A success shows no toast.
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(server.requestsFor(kSignInPath)[0].body,
              "account=alice&password=" + GToolUtil::md5("p&ss=1") + "&source=0");
    // Only the caller stores the credentials, after it has seen the reply.
    EXPECT_FALSE(StoredCredentials::userName());
}

// A reply with no "code" counts as success; with no userId in the value, the user's ID is left
// unset.
TEST_F(LoginViewModelTest, AReplyWithoutACodeCountsAsSuccess) {
    server.route("POST", kSignInPath, json(R"({"value":{"phone":"13900000000"}})"));
    Journal journal;
    LoginViewModel::loginRequest("bob", "pw", journal.completion());
    ASSERT_TRUE(waitFor([&] { return !journal.events.empty(); }));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"QZLoginFinished", "complete"}));
    EXPECT_EQ(LoginInfo::sharedInstance().loginPhone, "13900000000");
    EXPECT_FALSE(LoginInfo::sharedInstance().userID);
}

TEST_F(LoginViewModelTest, ARefusalShowsTheServersMessageAndStillCompletes) {
    // 1013 is an ordinary refusal here: the sign-in is a POST, which is never checked for expiry.
    ASSERT_TRUE(StoredCredentials::store("alice", "old"));
    server.route("POST", kSignInPath, json(R"({"code":1013,"msg":"账号或密码错误"})"));
    Journal journal;
    LoginViewModel::loginRequest("alice", "wrong", journal.completion());
    ASSERT_TRUE(waitFor([&] { return journal.events.size() >= 2; }));
    // Drains posted work so the toast raised for the refusal is visible before it is checked.
    core::RunLoop::main().runUntilIdle();

    EXPECT_EQ(journal.events, (std::vector<std::string>{"QZLoginFailed", "complete"}));
    EXPECT_EQ(toasts(), std::vector<std::string>{"账号或密码错误"});
    EXPECT_EQ(core::intValue((*journal.reply)["code"]), 1013);
    EXPECT_FALSE(LoginInfo::sharedInstance().isLogined());
    EXPECT_EQ(StoredCredentials::password(), "old");
}

// A 502 status yields no reply, so only the failure notification and the timeout toast appear, and
// the completion never runs.
TEST_F(LoginViewModelTest, NoReplyAnnouncesTheFailureWithoutCompleting) {
    server.route("POST", kSignInPath, json(R"({"code":0})", 502));
    Journal journal;
    LoginViewModel::loginRequest("alice", "pw", journal.completion());
    ASSERT_TRUE(waitFor([&] { return !journal.events.empty(); }));
    // Runs the loop dry so a late completion would still show up in the journal and fail the
    // check.
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(journal.events, std::vector<std::string>{"QZLoginFailed"});
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络超时，请稍后再试"});
    EXPECT_FALSE(LoginInfo::sharedInstance().loginPhone);
}

// The four bodies are a list, a string, an object without a value, and a value that is a list.
TEST_F(LoginViewModelTest, AReplyThatNamesNoUserIsAFailure) {
    // Lists, scalars and successes without the user's details: nothing to fill the user from, and
    // nothing a caller could read a code from.
    for (const char* body : {R"([{"code":0,"value":{"phone":"1"}}])", R"("ok")", R"({"code":0})",
                             R"({"code":0,"value":["13800000000"]})"}) {
        SCOPED_TRACE(body);
        server.route("POST", kSignInPath, json(body));
        // Toasts accumulate across iterations, so each iteration counts only the one its own reply
        // adds.
        const auto toastsBefore = toasts().size();
        // A fresh Journal per iteration keeps one body's events out of the next body's check.
        Journal journal;
        LoginViewModel::loginRequest("alice", "pw", journal.completion());
        ASSERT_TRUE(waitFor([&] { return !journal.events.empty(); }));
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(journal.events, std::vector<std::string>{"QZLoginFailed"});
        ASSERT_EQ(toasts().size(), toastsBefore + 1);
        EXPECT_EQ(toasts().back(), "网络超时，请稍后再试");
        EXPECT_FALSE(LoginInfo::sharedInstance().isLogined());
    }
}

// A nonzero code whose msg is missing, empty or null falls back to the network-error toast, not
// the timeout toast used when nothing comes back.
TEST_F(LoginViewModelTest, ARefusalWithoutAMessageShowsTheNetworkMessage) {
    for (const char* body : {R"({"code":3})", R"({"code":3,"msg":""})", R"({"code":3,"msg":null})"}) {
        SCOPED_TRACE(body);
        server.route("POST", kSignInPath, json(body));
        const auto toastsBefore = toasts().size();
        Journal journal;
        LoginViewModel::loginRequest("alice", "pw", journal.completion());
        ASSERT_TRUE(waitFor([&] { return journal.events.size() >= 2; }));
        EXPECT_EQ(journal.events, (std::vector<std::string>{"QZLoginFailed", "complete"}));
        ASSERT_EQ(toasts().size(), toastsBefore + 1);
        EXPECT_EQ(toasts().back(), "网络异常，请稍后再试");
    }
}

// autoLogin reads the stored account and password, runs both passport steps, posts "LoginInfo"
// once with the credentials, and passes the same value to its completion.
TEST_F(LoginViewModelTest, AutoSignInRunsThePassportStageFromTheStoredCredentials) {
    ASSERT_TRUE(StoredCredentials::store("alice", "secret"));
    routePassport(R"({"msgcode":1,"sessionId":"S1","info":{"isMobileAuthed":true}})");
    NotificationCounter announced("LoginInfo");
    std::optional<core::Value> completed;
    LoginViewModel::autoLogin([&](const core::Value& credentials) { completed = credentials; });
    // The indicator is up as soon as autoLogin returns, before any reply.
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(waitFor([&] { return completed.has_value(); }));

    const core::Value expected = {{"username", "alice"}, {"password", "secret"}};
    EXPECT_EQ(*completed, expected);
    EXPECT_EQ(announced.count, 1);
    EXPECT_EQ(announced.last, expected);
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(XSDataCenter::getInstance().gameId, "37");
    ASSERT_EQ(server.requestsFor("/passport/generalLogin.do").size(), 1u);
    // The passport step sends the password only as its MD5, in a pwd= field.
    EXPECT_NE(server.requestsFor("/passport/generalLogin.do")[0].body.find("pwd=" + GToolUtil::md5("secret")),
              std::string::npos);
}

// The account comes from the defaults' USERNAME and the password from their PASSWORD key. That
// password is moved into StoredCredentials and deleted from the defaults.
TEST_F(LoginViewModelTest, AutoSignInUsesAPasswordLeftInTheDefaultsByAnEarlierVersion) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setObject("alice", "USERNAME");
    defaults.setObject("legacy", "PASSWORD");
    routePassport(R"({"msgcode":1,"sessionId":"S1","info":{"isEmailAuthed":true}})");
    std::optional<core::Value> completed;
    LoginViewModel::autoLogin([&](const core::Value& credentials) { completed = credentials; });
    ASSERT_TRUE(waitFor([&] { return completed.has_value(); }));
    EXPECT_EQ((*completed)["password"], "legacy");
    EXPECT_FALSE(defaults.objectForKey("PASSWORD"));
    EXPECT_EQ(StoredCredentials::password(), "legacy");
}

// Each case leaves the account or the password empty or absent.
TEST_F(LoginViewModelTest, AutoSignInDoesNothingWithoutBothCredentials) {
    struct Case {
        std::optional<std::string> account;
        std::optional<std::string> password;
    } cases[] = {{"alice", ""}, {"alice", std::nullopt}, {"", "secret"}, {std::nullopt, "secret"}};
    routePassport(R"({"msgcode":1})");
    for (const auto& c : cases) {
        // Clearing first makes each case start with nothing stored.
        StoredCredentials::clear();
        auto& defaults = core::UserDefaults::standard();
        // The account is taken from the defaults' USERNAME key, while the password goes through
        // StoredCredentials.
        if (c.account) defaults.setObject(*c.account, "USERNAME");
        if (c.password) {
            ASSERT_TRUE(StoredCredentials::setPassword(*c.password));
        }
        bool completed = false;
        LoginViewModel::autoLogin([&](const core::Value&) { completed = true; });
        // A short run gives any asynchronous start the chance to happen, so a missing completion
        // is meaningful.
        core::RunLoop::main().runFor(0.05);
        EXPECT_FALSE(completed);
        EXPECT_FALSE(indicatorShown());
    }
    // Across all four cases not one request reached the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

// The first step succeeds and the binding step answers msgcode 0. The indicator then hides, but no
// completion runs and no "LoginInfo" is posted.
TEST_F(LoginViewModelTest, AFailedPassportStageOnlyHidesTheIndicator) {
    ASSERT_TRUE(StoredCredentials::store("alice", "secret"));
    routePassport(R"({"msgcode":0,"message":"refused"})");
    NotificationCounter announced("LoginInfo");
    bool completed = false;
    LoginViewModel::autoLogin([&](const core::Value&) { completed = true; });
    // Waiting for the binding request ties the failure to the second step, not the first.
    ASSERT_TRUE(waitFor([&] { return server.requestsFor("/passport/login/getValidateInfo.do").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !indicatorShown(); }));
    core::RunLoop::main().runFor(0.05);
    EXPECT_FALSE(completed);
    EXPECT_EQ(announced.count, 0);
}

// The card type picks the JSON file; each key is stored against its page URL. Strings stay as
// sent, the number 1 becomes "1", a null becomes "<null>", and pages whose keys are absent read
// "0" or "1" as shown.
TEST_F(LoginViewModelTest, PerCardSwitchesMapOntoTheirPages) {
    auto& user = LoginInfo::sharedInstance();
    user.cardType = "4";
    server.route("GET", "/clientConfig/json/cardFunction/4.json",
                 json(R"({"is4g":"0","isupgradeAll":"1","receivePackage":1,"isBillShow":null})"));
    bool completed = false;
    LoginViewModel::onlineConfigisShowHUDBlock([&] { completed = true; });
    // The first load shows the indicator at once.
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(waitFor([&] { return completed; }));
    EXPECT_FALSE(indicatorShown());

    const std::string base = server.url("");
    const std::map<std::string, std::string> expected = {
        {base + "/mobile/business.html", "1"},
        {base + "/international/4G.html", "0"},
        {base + "/mobile/transform.html", "0"},
        {base + "/mobile/free.html", "1"},
        {base + "/mobile/pack_buy.html", "0"},
        {base + "/mobile/auto_showcall.html", "0"},
        {base + "/mobile/free_list/free_list4.html", "1"},
        {base + "/mobile/order_list.html", "0"},
        {base + "/mobile/querybill.html", "<null>"},
    };
    EXPECT_EQ(user.onlineConfigDict, expected);

    // Loaded once, later loads are silent; a failed load keeps what was there and runs nothing.
    server.route("GET", "/clientConfig/json/cardFunction/4.json", json("{}", 500));
    bool again = false;
    LoginViewModel::onlineConfigisShowHUDBlock([&] { again = true; });
    EXPECT_FALSE(indicatorShown());
    // Waits for the second request so the checks below see its outcome.
    ASSERT_TRUE(waitFor([&] { return server.requestsFor("/clientConfig/json/cardFunction/4.json").size() == 2; }));
    core::RunLoop::main().runFor(0.05);
    EXPECT_FALSE(again);
    EXPECT_EQ(user.onlineConfigDict, expected);
}

// Both an unset card type and one containing a path step are rejected before any request.
TEST_F(LoginViewModelTest, PerCardSwitchesNeedAKnownCardType) {
    for (const std::optional<std::string>& card : {std::optional<std::string>(), std::optional<std::string>("4/../1")}) {
        LoginInfo::sharedInstance().cardType = card;
        bool completed = false;
        LoginViewModel::onlineConfigisShowHUDBlock([&] { completed = true; });
        core::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(completed);
        EXPECT_FALSE(indicatorShown());
    }
    // A rejected card type leaves the switch map empty.
    EXPECT_TRUE(LoginInfo::sharedInstance().onlineConfigDict.empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

// setupEvent maps page URLs to event keys for the current user; the forum hand-off URL embeds
// userId, identity and source.
TEST_F(LoginViewModelTest, TheEventMapTakesTheUserOfTheMoment) {
    auto& user = LoginInfo::sharedInstance();
    user.cardType = "2";
    user.userID = "1001";
    user.identify = "tok";
    user.source = "0";
    LoginViewModel::setupEvent();
    const std::string base = server.url("");
    // A first build gives 14 entries.
    EXPECT_EQ(user.eventKeys.size(), 14u);
    EXPECT_EQ(user.eventKeys[base + "/mobile/free_list/free_list2.html"], "lingbaojilu");
    EXPECT_EQ(user.eventKeys[base + "/mcharge/qcharge.html"], "kuaisuchongzhi");
    const std::string forum = "https://bbs.vorndal.example/plugin.php?id=quoll_passport:sso&action=store&mobile=&userId=";
    EXPECT_EQ(user.eventKeys[forum + "1001&identity=tok&&source=0&redirect_to=https://bbs.vorndal.example/portal.php"],
              "luntan");

    // A later user adds a hand-off URL of its own; the earlier one stays.
    user.userID = "2002";
    // A second call with another userID adds only the new forum URL and keeps the old entries, so
    // the map grows to 15.
    LoginViewModel::setupEvent();
    EXPECT_EQ(user.eventKeys.size(), 15u);
}

// The user-info GET passes through the expiry check. Code 0 reaches the completion; code 1310
// posts "QZLogout", skips the completion, deletes stored credentials and empties loginPhone.
TEST_F(LoginViewModelTest, TheUserInfoQueryGoesThroughTheExpiryCheck) {
    server.route("GET", "/platform/personal/center/user/info", json(R"({"code":0,"value":{"phone":"1"}})"));
    // The outer optional tells "never called" apart from "called with no reply".
    std::optional<std::optional<core::Value>> got;
    LoginViewModel::queryUserInfoBlock([&](std::optional<core::Value> reply) { got = std::move(reply); });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_EQ((**got)["value"]["phone"], "1");

    ASSERT_TRUE(StoredCredentials::store("alice", "secret"));
    LoginInfo::sharedInstance().loginPhone = "13800000000";
    server.route("GET", "/platform/personal/center/user/info", json(R"({"code":1310})"));
    NotificationCounter logout("QZLogout");
    got.reset();
    LoginViewModel::queryUserInfoBlock([&](std::optional<core::Value> reply) { got = std::move(reply); });
    ASSERT_TRUE(waitFor([&] { return logout.count == 1; }));
    EXPECT_FALSE(got.has_value());
    EXPECT_FALSE(StoredCredentials::userName());
    EXPECT_EQ(LoginInfo::sharedInstance().loginPhone, "");
}

// accessByKey gives "0" for a null pointer and the value's text otherwise; onlineConfigValueByKey
// is true whatever the key.
TEST(LoginViewModel, SwitchValuesAreKeptAsTheyCame) {
    EXPECT_EQ(LoginViewModel::accessByKey(nullptr), "0");
    const core::Value text = "0";
    const core::Value number = 1;
    EXPECT_EQ(LoginViewModel::accessByKey(&text), "0");
    EXPECT_EQ(LoginViewModel::accessByKey(&number), "1");
    EXPECT_TRUE(LoginViewModel::onlineConfigValueByKey("anything"));
}

// storeUserName saves both credentials; clearUserData removes both and resets userID to an empty
// string.
TEST(LoginViewModel, StoringAndClearingTheCredentials) {
    EXPECT_TRUE(LoginViewModel::storeUserName("alice", "secret"));
    EXPECT_EQ(StoredCredentials::userName(), "alice");
    EXPECT_EQ(StoredCredentials::password(), "secret");
    LoginInfo::sharedInstance().userID = "1001";
    LoginViewModel::clearUserData();
    EXPECT_FALSE(StoredCredentials::userName());
    EXPECT_FALSE(StoredCredentials::password());
    EXPECT_EQ(LoginInfo::sharedInstance().userID, "");
}

TEST_F(LoginViewModelTest, APasswordTheKeychainRefusesIsReportedAndTheUserTold) {
    // The keychain's folder cannot be made: a file stands where it belongs.
    const auto folder = device::Keychain::shared().file().parent_path();
    // Creates the folder's parent, and then a file where the keychain folder should be, so saving
    // the password fails.
    std::filesystem::create_directories(folder.parent_path());
    ASSERT_TRUE(core::Sandbox::writeAtomically(folder, core::bytesOf("in the way")));

    // A failed save returns false, stores no password, and raises exactly one toast.
    EXPECT_FALSE(LoginViewModel::storeUserName("alice", "secret"));
    EXPECT_FALSE(StoredCredentials::password());
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0], "登录信息未能保存，下次启动需要重新登录");
}
