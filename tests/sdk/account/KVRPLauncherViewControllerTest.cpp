// The launcher's one-key sign-in against a loopback passport and store platform: each route from
// the configuration to the store sign-in, the text message and its poll on the manual clock, and
// what every refusal and failure leaves behind. Known answers were computed with md5sum over the
// tests' keys (tests/sdk/core/SdkTestSettings.h).
#include "sdk/account/KVRPLauncherViewController.h"

#include <filesystem>

#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/web/WebView.h"
#include "sdk/account/AccountScreens.h"
#include "sdk/account/FindPWDViewController.h"
#include "sdk/account/LoginViewController.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/core/VxComPlatform.h"
#include "tests/sdk/account/SignInScreenTest.h"
#include "tests/sdk/core/UnwritableDocuments.h"

using testsupport::ScriptedReply;

namespace {

// Request paths the loopback server scripts replies for; the tests count and read the requests
// sent to each. Every test here that starts one-key sign-in routes kConfig, and what its reply
// holds picks the route that follows.
constexpr const char* kConfig = "/passport/queryConfig.do";
constexpr const char* kSmsStatus = "/passport/queryMobilePreRegisterInfo.do";
constexpr const char* kOneKey = "/passport/oneKeyToLogin.do";
constexpr const char* kPassport = "/passport/generalLogin.do";
constexpr const char* kRegister = "/store/platform/sdk/account/register";
constexpr const char* kStore = "/store/platform/sdk/login";

// Whether a label under the view shows the text.
bool showsText(const std::shared_ptr<ui::View>& view, const std::string& text) {
    // Checks the view itself before its subviews, depth first, and stops at the first ui::Label
    // whose text matches exactly; a view that is not a label is only searched through.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text() == text) return true;
    for (const auto& child : view->subviews()) {
        if (showsText(child, text)) return true;
    }
    return false;
}

// True when the launcher's record file is on disk; the refusal tests use it to show that a failed
// attempt leaves no record file behind.
bool archiveExists() { return std::filesystem::exists(KVRPUserInfo::archivePath()); }
// Writes the record where the launcher looks for a saved record, so a test can start from an
// archived passport or token.
void archive(const KVRPUserInfo& record) { ASSERT_TRUE(record.archiveToFile(KVRPUserInfo::archivePath())); }

// A reply with only a body; the rest of ScriptedReply stays at its defaults.
ScriptedReply json(const std::string& body) { return ScriptedReply{}.withBody(body); }

// configReply(1) gives a msgcode 1 reply whose single data entry has sendState 1, receiveState 0,
// targetNumber 10690000 and sendSms true. The tests pair sendState 1 with the text message or its
// fallbacks, and sendState 0 with the empty alert or an archived token's one-key sign-in; the
// targetNumber is where the composer addresses the message.
ScriptedReply configReply(int sendState, int receiveState = 0) {
    return json(R"({"msgcode":1,"data":[{"sendState":)" + std::to_string(sendState) + R"(,"receiveState":)" +
                std::to_string(receiveState) + R"(,"targetNumber":"10690000","sendSms":true}]})");
}

// A store reply the launcher takes as signed in: code 0 with an item carrying cIdentity. Its
// identity, photo and nickname are what the saved record is checked for; code 0 with no item
// counts as a failure.
const char* kSignedInReply = R"({"code":0,"item":{"cIdentity":"ID9","nUserId":77,"cPhoto":"ph","sNickName":"nick"}})";

}  // namespace

// Each test gets a launcher shown in the window by SetUp; the base fixture's server, window,
// posted notifications and toasts are what the tests check against.
class LauncherTest : public sdktest::SignInScreenTest {
protected:
    void SetUp() override {
        SignInScreenTest::SetUp();
        launcher = KVRPLauncherViewController::showInWindow();
    }
    // The launcher goes when it closes, and with it the query it may still have scheduled.
    void TearDown() override {
        // Released before the base tear-down, the reverse of SetUp, so the base fixture's state
        // outlives the controller.
        launcher.reset();
        SignInScreenTest::TearDown();
    }

    // Whether AccountScreens still counts the launcher as shown; a finished sign-in or a hand-over
    // to another screen makes it false.
    bool shown() const { return AccountScreens::isShown(*launcher); }

    std::shared_ptr<device::MessageComposeViewController> composer() const {
        // Null while nothing is presented or when what is presented is not a message composer.
        return std::dynamic_pointer_cast<device::MessageComposeViewController>(launcher->presentedViewController());
    }

    // One-key sign-in up to the composer the person is looking at.
    std::shared_ptr<device::MessageComposeViewController> startUntilComposer() {
        // The start button is clicked and the run loop turns until a composer appears; the result
        // is returned unchecked, so callers assert it.
        launcher->clickStartBtn();
        runUntil([&] { return composer() != nullptr; });
        return composer();
    }
    // One-key sign-in up to the message the person sends.
    void startAndSendMessage() {
        const auto message = startUntilComposer();
        ASSERT_TRUE(message);
        // Acts as the person pressing send; only then does the outbox get the message.
        message->userSent();
    }

    // Lets the scheduled query fall due and waits for the reply to it to be taken in.
    void pollOnce(std::size_t sentSoFar) {
        // A query must already be scheduled, or advancing the clock would have nothing to fire.
        ASSERT_TRUE(launcher->isPollScheduled());
        // Stopping 0.1 s short of kPollSeconds proves the query does not fire early, because the
        // count must still be sentSoFar. The last 0.1 s reaches the full period, and the wait is
        // for exactly one more request; with sentSoFar 0 the counts go 0 and then 1.
        testsupport::manualClock().advance(KVRPLauncherViewController::kPollSeconds - 0.1);
        EXPECT_EQ(server.requestsFor(kSmsStatus).size(), sentSoFar) << "a query came early";
        testsupport::manualClock().advance(0.1);
        waitForRequests(kSmsStatus, sentSoFar + 1);
    }

    // A device that cannot text, and services that make it an account and sign it in.
    void routeFastRegisterSignIn() {
    // With texting off and a sendState 1 configuration, the default record goes to fast register.
    // The store makes account p1 with password pw, the passport signs it in with session S1 for
    // user 77, and the store sign-in answers with kSignedInReply.
    device::MessageComposeViewController::setCanSendText(false);
    server.route("POST", kConfig, configReply(1));
    server.route("POST", kRegister, json(R"({"code":"0","item":{"passport":"p1","passwd":"pw","aid":"77"}})"));
    server.route("POST", kPassport, json(R"({"msgcode":1,"sessionId":"S1","aid":"77"})"));
    server.route("POST", kStore, json(kSignedInReply));
    }

    // Set by SetUp and released in TearDown; the tests that check release reset it themselves.
    std::shared_ptr<KVRPLauncherViewController> launcher;
};

TEST_F(LauncherTest, TheCheckBoxGatesOneKeySignInAndTheButtonsFollowIt) {
    // The check box starts locked with both buttons usable; unlocking it disables them.
    ASSERT_TRUE(launcher->checkBox->isLock());
    launcher->clickCheckBox();
    EXPECT_FALSE(launcher->checkBox->isLock());
    EXPECT_FALSE(launcher->startBtn->isEnabled());
    EXPECT_FALSE(launcher->loginBtn->isEnabled());
    // A click with the box unlocked is ignored: after a tenth of a second of run loop, in which
    // any request would have gone out, the server has seen none.
    launcher->clickStartBtn();
    core::RunLoop::main().runFor(0.1);
    EXPECT_EQ(server.requestCount(), 0u);

    // Locking it again restores both buttons.
    launcher->clickCheckBox();
    EXPECT_TRUE(launcher->startBtn->isEnabled());
    EXPECT_TRUE(launcher->loginBtn->isEnabled());
}

TEST_F(LauncherTest, DeviceThatCannotTextGetsAStoreAccountAndIsSignedInWithIt) {
    routeFastRegisterSignIn();

    launcher->clickStartBtn();
    // While the attempt runs, the start button stays off and the loading overlay, found by its
    // tag, covers the view.
    EXPECT_FALSE(launcher->startBtn->isEnabled());
    ASSERT_TRUE(launcher->view()->viewWithTag(QuollUtil::kLoadingTag));
    // The success notification comes only at the end of the whole chain: configuration, register,
    // passport and store.
    runUntil([&] { return !posted.empty(); });

    // The configuration request carries the fixed access fields, the game id and a signature over
    // them.
    EXPECT_EQ(server.requestsFor(kConfig).at(0).body,
              "accessId=116&accessPasswd=AccessPw123456&accessType=6&returnType=json&extendValue=AP"
              "&gameId=36&sVerifyStr=29963CBEA07F8DCD9473BAAD3478142F");
    // Five fields go to register. The device id's value is generated for the device, so only its
    // name is checked, and field 2 is left unchecked.
    const auto registration = sentFields(kRegister);
    ASSERT_EQ(registration.size(), 5u);
    EXPECT_EQ(registration[0], (std::pair<std::string, std::string>{"nAppId", "36"}));
    EXPECT_EQ(registration[1], (std::pair<std::string, std::string>{"channelId", "267"}));
    EXPECT_EQ(registration[3].first, "deviceId");
    EXPECT_EQ(registration[4], (std::pair<std::string, std::string>{"vendor", "7"}));
    // The launcher's passport sign-in sends the password's digest in lower case, and signs it so.
    EXPECT_EQ(server.requestsFor(kPassport).at(0).body,
              "accessId=116&accessPasswd=AccessPw123456&accessType=6&returnType=json&extendValue=AP"
              "&account=7031&pwd=8fe4c11451281c094a6578e6ddbf5eed&uuid=4142&gameId=36"
              "&sVerifyStr=3459145B833B23AA12E4672FAB080AF7");
    // The store sign-in sends the device id, the app id, and the session and user id from the
    // passport reply.
    EXPECT_EQ(sentFields(kStore), (sdktest::Fields{{"cImei", "dev-1"}, {"nAppId", "36"}, {"cSessionId", "S1"}, {"nUserId", "77"}}));

    // Exactly one notification, the success, is posted.
    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginSucceedNotification"});
    EXPECT_FALSE(shown());
    EXPECT_FALSE(launcher->view()->superview());
    // The saved record joins all three replies: passport and password from register, token from
    // the passport session, and identity, nickname and photo from the store.
    const auto saved = KVRPUserInfo::unarchiveFromFile(KVRPUserInfo::archivePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->passport, "p1");
    EXPECT_EQ(saved->password, "pw");
    EXPECT_EQ(saved->token, "S1");
    EXPECT_EQ(saved->identity, "ID9");
    EXPECT_EQ(saved->uNickName, "nick");
    EXPECT_EQ(saved->uPhoto, "ph");
}

TEST_F(LauncherTest, ArchivedPassportSignsInEvenWithoutTokenAndARefusalReturnsToIdle) {
    // The record holds a passport and password but an empty token; with sendState 1 the launcher
    // signs the passport in rather than opening the composer.
    archive(KVRPUserInfo{.token = "", .UUID = "4142", .sourceUUID = "dev-1", .aid = "77", .appid = "36", .passport = "p1",
                         .password = "pw"});
    server.route("POST", kConfig, configReply(1));
    // The passport refuses with msgcode 0, and its message becomes the toast word for word.
    server.route("POST", kPassport, json(R"({"msgcode":0,"message":"密码错误"})"));

    launcher->clickStartBtn();
    // The request is awaited first, so the later wait for an enabled button cannot pass before the
    // attempt has started.
    waitForRequests(kPassport, 1);
    runUntil([&] { return launcher->startBtn->isEnabled(); });

    EXPECT_EQ(composer(), nullptr);
    // Field 5 is account, after accessId, accessPasswd, accessType, returnType and extendValue.
    // Passport p1 is sent as 7031, the same value the fast-register test sends.
    EXPECT_EQ(sentFields(kPassport).at(5), (std::pair<std::string, std::string>{"account", "7031"}));
    EXPECT_EQ(toasts(), std::vector<std::string>{"密码错误"});
    EXPECT_FALSE(launcher->view()->viewWithTag(QuollUtil::kLoadingTag));
    EXPECT_TRUE(posted.empty()) << "a refused passport sign-in posts nothing";
    // The launcher stays up for another try.
    EXPECT_TRUE(shown());
}

TEST_F(LauncherTest, FreshDeviceWithoutTextOfferGetsTheEmptyAlertAndKeepsItsSetUp) {
    // With no UUID, the launcher builds a fresh record for the device.
    user().UUID = std::nullopt;
    // For the fresh record, sendState 0 ends in an alert with an empty title and message and a
    // single button.
    server.route("POST", kConfig, configReply(0));

    launcher->clickStartBtn();
    runUntil([&] { return launcher->startBtn->isEnabled(); });

    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title, "");
    EXPECT_EQ(alerts[0]->message, "");
    EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_FALSE(launcher->view()->viewWithTag(QuollUtil::kLoadingTag));
    // The fresh record is archived at once with a new device id and the host's set-up.
    const auto saved = KVRPUserInfo::unarchiveFromFile(KVRPUserInfo::archivePath());
    ASSERT_TRUE(saved && saved->sourceUUID);
    // The UUID is the encoded form of the new device id, so the two must agree; the new id must
    // also differ from the base record's dev-1.
    EXPECT_EQ(saved->UUID, CMQuollUtil::enCode(saved->sourceUUID));
    EXPECT_NE(saved->sourceUUID, "dev-1");
    EXPECT_EQ(saved->appid, "36");
    EXPECT_EQ(saved->channel, "1");
    EXPECT_EQ(saved->platformid, "998");
    EXPECT_EQ(saved->passport, "");
}

TEST_F(LauncherTest, NineEmptyAnswersThreeSecondsApartEndTheWaitAndTheNextAttemptKeepsTheDevice) {
    server.route("POST", kConfig, configReply(1));
    // Every status query answers msgcode 1 with an empty mobile, which the launcher treats as no
    // answer yet, so it keeps waiting.
    server.route("POST", kSmsStatus, json(R"({"msgcode":1,"mobile":""})"));

    const auto message = startUntilComposer();
    ASSERT_TRUE(message);
    // The recipient is the configuration's targetNumber, and the body is SWA# followed by the
    // record's UUID.
    EXPECT_EQ(message->recipients, std::vector<std::string>{"10690000"});
    EXPECT_EQ(message->body, "SWA#4142");
    EXPECT_TRUE(device::MessageOutbox::sent().empty()) << "nothing goes out without the person";
    message->userSent();
    EXPECT_EQ(device::MessageOutbox::sent().size(), 1u);
    // Sending shows the toast and starts the wait: the loading view animates and the view takes no
    // touches until the wait ends.
    EXPECT_EQ(toasts(), std::vector<std::string>{"信息发送成功@bottom"});
    ASSERT_TRUE(launcher->loadingView());
    EXPECT_TRUE(launcher->loadingView()->isAnimating());
    EXPECT_FALSE(launcher->view()->userInteractionEnabled);

    // Each pass lets one query fall due, then turns the run loop until its reply was handled:
    // either the next query is scheduled or, after the ninth, the loading view is gone. A tenth
    // query would break the count checked after the loop.
    for (std::size_t sent = 0; sent < 9; ++sent) {
        pollOnce(sent);
        runUntil([&] { return launcher->isPollScheduled() || !launcher->loadingView(); });
    }
    EXPECT_EQ(server.requestsFor(kSmsStatus).size(), 9u);
    // sentFields(kSmsStatus, 8) reads the ninth query, and its last field is the signature.
    EXPECT_EQ(sentFields(kSmsStatus, 8).back(), (std::pair<std::string, std::string>{"sVerifyStr", "01C333B3111611AACF9A10A3B9A77C0F"}));
    EXPECT_FALSE(launcher->loadingView());
    EXPECT_FALSE(launcher->isPollScheduled());
    EXPECT_TRUE(launcher->view()->userInteractionEnabled);
    EXPECT_TRUE(launcher->startBtn->isEnabled());
    EXPECT_EQ(toasts().back(), "短信发送超时，请尝试使用账号登录!@bottom");
    // The timeout writes no record file.
    EXPECT_FALSE(archiveExists());

    // The record stays in memory: the next attempt texts the same device id and polls in full again.
    const auto again = startUntilComposer();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, "SWA#4142");
    again->userSent();
    // The second wait takes the server's count from 9 to 17, nine more queries, so the launcher's
    // own count restarted.
    for (std::size_t sent = 9; sent < 18; ++sent) {
        pollOnce(sent);
        runUntil([&] { return launcher->isPollScheduled() || !launcher->loadingView(); });
    }
    EXPECT_EQ(server.requestsFor(kSmsStatus).size(), 18u);
    EXPECT_FALSE(launcher->loadingView());
}

TEST_F(LauncherTest, AnsweredNumberWithAnAccountSignsInByOneKeyToken) {
    server.route("POST", kConfig, configReply(1));
    // The status answer names a mobile and an aid, so the launcher signs in by one-key token and
    // then at the store.
    server.route("POST", kSmsStatus, json(R"({"msgcode":1,"mobile":"13800138000","aid":"77"})"));
    server.route("POST", kOneKey, json(R"({"msgcode":1,"sessionId":"S1"})"));
    server.route("POST", kStore, json(kSignedInReply));

    ASSERT_NO_FATAL_FAILURE(startAndSendMessage());
    pollOnce(0);
    runUntil([&] { return !posted.empty(); });

    // The one-key request sends the record's UUID and the aid from the status answer, then the
    // game id and the signature.
    EXPECT_EQ(server.requestsFor(kOneKey).at(0).body,
              "accessId=116&accessPasswd=AccessPw123456&accessType=6&returnType=json&extendValue=AP"
              "&uuid=4142&aid=77&gameId=36&sVerifyStr=7468748593580A4B6A9E143CF70D2500");
    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginSucceedNotification"});
    EXPECT_FALSE(shown());
    // The mobile becomes both passport and phone number, the token is the one-key session, and the
    // identity comes from the store.
    EXPECT_EQ(user().passport, "13800138000");
    EXPECT_EQ(user().phoneNo, "13800138000");
    EXPECT_EQ(user().token, "S1");
    EXPECT_EQ(user().identity, "ID9");
    // The archive equals the record in memory, so the whole record was written.
    EXPECT_EQ(KVRPUserInfo::unarchiveFromFile(KVRPUserInfo::archivePath()), user());
}

TEST_F(LauncherTest, AnsweredNumberWithoutAccountOpensTheRegistrationShowingIt) {
    server.route("POST", kConfig, configReply(1));
    // A mobile with no aid, under receiveState 0, hands over to registration instead of signing
    // in.
    server.route("POST", kSmsStatus, json(R"({"msgcode":1,"mobile":"13800138000"})"));

    ASSERT_NO_FATAL_FAILURE(startAndSendMessage());
    pollOnce(0);
    // The test waits for the launcher to leave, not for a notification, because this route posts
    // none.
    runUntil([&] { return !shown(); });

    EXPECT_FALSE(launcher->view()->superview());
    EXPECT_FALSE(launcher->isPollScheduled());
    // Only one view is left in the window, the registration screen, and a label somewhere under it
    // shows the number.
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_TRUE(showsText(window->subviews()[0], "13800138000"));
    // The phone number is archived before registration.
    EXPECT_EQ(KVRPUserInfo::unarchiveFromFile(KVRPUserInfo::archivePath())->phoneNo, "13800138000");
    EXPECT_EQ(server.requestsFor(kOneKey).size(), 0u);
    EXPECT_TRUE(posted.empty());
}

TEST_F(LauncherTest, AnsweredNumberOfAKnownTypeWithoutAccountEndsTheWait) {
    server.route("POST", kConfig, configReply(1, 1));
    // With receiveState 1 and a mobileType but no aid, the wait ends with neither registration nor
    // sign-in; the launcher stays up and ready.
    server.route("POST", kSmsStatus, json(R"({"msgcode":1,"mobile":"13800138000","mobileType":"2"})"));

    ASSERT_NO_FATAL_FAILURE(startAndSendMessage());
    pollOnce(0);
    runUntil([&] { return !launcher->loadingView(); });

    EXPECT_TRUE(launcher->view()->userInteractionEnabled);
    EXPECT_TRUE(launcher->startBtn->isEnabled());
    EXPECT_FALSE(launcher->isPollScheduled());
    EXPECT_TRUE(shown());
    EXPECT_EQ(server.requestsFor(kOneKey).size(), 0u);
}

TEST_F(LauncherTest, ComposerEndingWithoutSendingGivesTheAttemptUp) {
    // Each case ends the composer one way and names the toast and the start button's state that
    // follow.
    struct Case {
        device::MessageComposeResult result;
        const char* toast;
        bool buttonEnabled;
    };
    // A failed message leaves the one-key button off; a cancelled one lets the person try again.
    const Case cases[] = {{device::MessageComposeResult::cancelled, "信息发送取消@bottom", true},
                          {device::MessageComposeResult::failed, "信息发送失败@bottom", false}};
    server.route("POST", kConfig, configReply(1));
    for (const auto& c : cases) {
        // Clearing the UUID gives each case a fresh record, which is archived before the composer
        // opens and removed when the composer ends unsent.
        user().UUID = std::nullopt;
        const auto message = startUntilComposer();
        ASSERT_TRUE(message);
        EXPECT_TRUE(archiveExists()) << "the fresh record is archived before the message";
        // userCancelled and userFailed are the two ways of ending the composer that send nothing.
        if (c.result == device::MessageComposeResult::cancelled) message->userCancelled();
        else message->userFailed();
        // Either way the composer is dismissed, the record file dropped and the loading stopped,
        // and the outbox stays empty.
        EXPECT_EQ(launcher->presentedViewController(), nullptr);
        EXPECT_EQ(toasts().back(), c.toast);
        EXPECT_FALSE(archiveExists());
        EXPECT_EQ(launcher->startBtn->isEnabled(), c.buttonEnabled);
        EXPECT_FALSE(launcher->loadingView());
        EXPECT_TRUE(device::MessageOutbox::sent().empty());
        // The button is turned back on by hand, so each case starts from an enabled button
        // whatever the case before left.
        launcher->startBtn->setEnabled(true);
    }
}

TEST_F(LauncherTest, DeviceThatCannotTextIsToldSoWhenTheServerAsksForAMessage) {
    // The archived record has a UUID and an aid but no token or passport, so sendState 1 asks for
    // a message the device cannot send. The toast says so, the button comes back and the record
    // file is removed.
    archive(KVRPUserInfo{.token = "", .UUID = "4142", .aid = "77"});
    device::MessageComposeViewController::setCanSendText(false);
    server.route("POST", kConfig, configReply(1));

    launcher->clickStartBtn();
    runUntil([&] { return launcher->startBtn->isEnabled(); });
    EXPECT_EQ(composer(), nullptr);
    EXPECT_EQ(toasts(), std::vector<std::string>{"此设备不支持短信发送@bottom"});
    EXPECT_FALSE(archiveExists());
}

TEST_F(LauncherTest, StoreReplyWithoutIdentityIsAFailureNotASuccess) {
    // With token T and sendState 0 there is no message; the launcher signs in by one-key token
    // straight away.
    archive(KVRPUserInfo{.token = "T", .UUID = "4142", .sourceUUID = "dev-1", .aid = "77", .appid = "36"});
    server.route("POST", kConfig, configReply(0));
    server.route("POST", kOneKey, json(R"({"msgcode":1,"sessionId":"S1"})"));
    // Code 0 with no item carries no identity, so the launcher posts the failure rather than the
    // success.
    server.route("POST", kStore, json(R"({"code":0})"));

    launcher->clickStartBtn();
    runUntil([&] { return !posted.empty(); });
    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginFailNotification"});
    EXPECT_EQ(toasts(), std::vector<std::string>{"登录失败"});
    EXPECT_TRUE(launcher->startBtn->isEnabled());
    EXPECT_FALSE(launcher->view()->viewWithTag(QuollUtil::kLoadingTag));
    EXPECT_TRUE(shown());
}

TEST_F(LauncherTest, ASignInWhoseRecordCannotBeWrittenIsAFailureNotASuccess) {
    // Documents are made unwritable before anything runs. The chain still reaches the store
    // exactly once, and the failed record write turns its success into a failure.
    sdktest::makeDocumentsUnwritable();
    routeFastRegisterSignIn();

    launcher->clickStartBtn();
    runUntil([&] { return !posted.empty(); });
    EXPECT_EQ(server.requestsFor(kStore).size(), 1u);
    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginFailNotification"});
    EXPECT_EQ(toasts(), std::vector<std::string>{"登录失败"});
    EXPECT_TRUE(launcher->startBtn->isEnabled());
    EXPECT_FALSE(launcher->view()->viewWithTag(QuollUtil::kLoadingTag));
    EXPECT_TRUE(shown());
    // What the store sign-in would have added is not kept.
    EXPECT_EQ(VxComPlatform::getSessionId(), sdktest::kDeviceRecord.identity);
    EXPECT_EQ(VxComPlatform::getPhoto(), sdktest::kDeviceRecord.uPhoto);
    EXPECT_EQ(VxComPlatform::getNickName(), sdktest::kDeviceRecord.uNickName);
    EXPECT_EQ(VxComPlatform::getToken(), sdktest::kDeviceRecord.token) << "nor the passport's session";
}

TEST_F(LauncherTest, TransportFailureDuringTheWaitEndsIt) {
    server.route("POST", kConfig, configReply(1));
    // The status route's reply is scripted with droppingAfter(3), so the first query ends in a
    // transport failure rather than an answer.
    server.route("POST", kSmsStatus, json(R"({"msgcode":1,"mobile":""})").droppingAfter(3));

    ASSERT_NO_FATAL_FAILURE(startAndSendMessage());
    pollOnce(0);
    // A transport failure during the wait posts the failure notification and gives the view back
    // to the person.
    runUntil([&] { return !posted.empty(); });

    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginFailNotification"});
    EXPECT_EQ(toasts().back(), "网络连接超时!@bottom");
    EXPECT_FALSE(launcher->loadingView());
    EXPECT_FALSE(launcher->isPollScheduled());
    EXPECT_TRUE(launcher->view()->userInteractionEnabled);
    EXPECT_TRUE(launcher->startBtn->isEnabled());

    // The next wait counts its queries from nothing again.
    ASSERT_EQ(launcher->times(), 1);
    ASSERT_NO_FATAL_FAILURE(startAndSendMessage());
    // Sending a new message resets the count to 0 and schedules the first query.
    EXPECT_EQ(launcher->times(), 0);
    EXPECT_TRUE(launcher->isPollScheduled());
}

TEST_F(LauncherTest, FastRegisterThatNamesNoPassportMadeNoAccount) {
    device::MessageComposeViewController::setCanSendText(false);
    server.route("POST", kConfig, configReply(1));
    // Register answers a numeric code 0 with no item and a msg. With no passport named, the msg is
    // shown and no passport sign-in follows.
    server.route("POST", kRegister, json(R"({"code":0,"msg":"稍后再试"})"));

    launcher->clickStartBtn();
    waitForRequests(kRegister, 1);
    runUntil([&] { return launcher->startBtn->isEnabled(); });
    EXPECT_EQ(toasts(), std::vector<std::string>{"稍后再试"});
    EXPECT_FALSE(launcher->view()->viewWithTag(QuollUtil::kLoadingTag));
    // A tenth of a second more lets a passport request go out if one had been started; none was,
    // and the record's passport stays empty.
    core::RunLoop::main().runFor(0.1);
    EXPECT_EQ(server.requestsFor(kPassport).size(), 0u);
    EXPECT_EQ(user().passport, "");
}

TEST_F(LauncherTest, AReplyAfterTheScreenClosedNeverReachesIt) {
    // held() keeps the configuration reply back until server.release().
    server.route("POST", kConfig, configReply(0).held());
    launcher->clickStartBtn();
    waitForRequests(kConfig, 1);
    std::weak_ptr<KVRPLauncherViewController> weak = launcher;
    // The launcher is closed, and the test's last strong reference dropped, before the reply is
    // let go.
    launcher->goBackButtonAction();
    launcher.reset();
    server.release();
    core::RunLoop::main().runFor(0.2);
    // weak.expired() shows the pending request kept no hold on the launcher. With sendState 0 the
    // reply would have shown the empty alert, and none is shown.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(posted.empty());
}

TEST_F(LauncherTest, SignInButtonHandsOverToTheSignInScreen) {
    // The sign-in button replaces the launcher with another screen, the only view left in the
    // window, and posts nothing.
    launcher->clickLoginBtn();
    EXPECT_FALSE(shown());
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_NE(window->subviews()[0], launcher->view());
    EXPECT_TRUE(posted.empty());
}

TEST_F(LauncherTest, FindPasswordOpensOverTheLauncherWhichStays) {
    // Tag 300 is absent beforehand, so a match afterwards comes from the find-password screen.
    ASSERT_EQ(launcher->view()->viewWithTag(300), nullptr);
    launcher->findPwdAction();
    EXPECT_TRUE(shown());
    EXPECT_EQ(launcher->view()->superview(), window);
    // The find-password screen's new-password field (tag 300) is now on top of the launcher's view.
    ASSERT_FALSE(launcher->view()->subviews().empty());
    EXPECT_NE(launcher->view()->subviews().back()->viewWithTag(300), nullptr);
}

TEST_F(LauncherTest, TermsPageOpensBelowTheStatusBarAndCloses) {
    // The web view needs a display, so the test is skipped where there is none.
    if (!web::WebView::isAvailable()) GTEST_SKIP() << "no display for the web view";
    EXPECT_TRUE(launcher->closeTermButt->isHidden());
    launcher->showTermBtn();
    ASSERT_TRUE(launcher->webView());
    // The terms page sits 20 below the top, 320 wide and 518 high, inside the launcher's view; the
    // close button shows only while the page does.
    EXPECT_EQ(launcher->webView()->frame(), (ui::Rect{0, 20, 320, 518}));
    EXPECT_EQ(launcher->webView()->superview(), launcher->view());
    EXPECT_FALSE(launcher->closeTermButt->isHidden());
    // Closing drops the web view and hides the button again.
    launcher->closeTermButtAction();
    EXPECT_FALSE(launcher->webView());
    EXPECT_TRUE(launcher->closeTermButt->isHidden());
}
