// The captcha probes, the background reply handler and the update prompt, against a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/KVRPBGRequestClient.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/KVRPUpdateCheck.h"
#include "sdk/core/QuollUtil.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LoopbackServer.h"

using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

class SdkRequestsTest : public ::testing::Test {
protected:
    // The settings point the SDK's hosts at the loopback server, so every probe and reply goes to
    // its routes.
    void SetUp() override { sdktest::useSdkSettings(server.url("")); }
    LoopbackServer& server = LoopbackServer::ofThisProgram();
};

TEST_F(SdkRequestsTest, CaptchaProbeAsksTheHostOfThePayGameAndReadsItsHeader) {
    auto& state = KVRPToolConstants::getInstance();
    state.payAccessId = "a&1";
    state.payAccessType = "7";
    // The header name is "show_", the access id, "_" and the access type. The game id picks the
    // route: 36 goes to /topup and 12 to /payweb.
    server.route("GET", "/topup/Captcha.jpg", ScriptedReply{}.withBody("IMG").withHeader("show_a&1_7", "1"));
    server.route("GET", "/payweb/Captcha.jpg", ScriptedReply{}.withBody("IMG2"));
    server.route("GET", "/card/Captcha.jpg", ScriptedReply{}.withBody("IMG3").withHeader("show_a&1_7", " 1"));

    state.payGameId = "36";
    // A header of "1" means no captcha, and the image is kept.
    EXPECT_FALSE(QuollUtil::isShowCode()) << "header 1: no captcha";
    EXPECT_EQ(state.codeImage, core::bytesOf("IMG"));
    const auto sent = server.requestsFor("/topup/Captcha.jpg");
    ASSERT_EQ(sent.size(), 1u);
    // The access id is percent-escaped in the query, so "a&1" becomes "a%261".
    EXPECT_TRUE(sent[0].query.ends_with("&asid=a%261&asty=7")) << sent[0].query;

    state.payGameId = "12";
    // With the header missing, a captcha is shown.
    EXPECT_TRUE(QuollUtil::isShowCode()) << "no header: a captcha";
    EXPECT_EQ(state.codeImage, core::bytesOf("IMG2"));

    EXPECT_FALSE(QuollUtil::isQuollOneCardPayShowCode());
    // The card probe leaves the image from the last probe.
    EXPECT_EQ(state.codeImage, core::bytesOf("IMG2")) << "the card probe keeps no image";
}

// A host that takes the request and never answers holds the main thread only for the captcha
// time-out, not for the request default of a minute; then there is no captcha. The bound is checked
// with room to spare for a busy machine.
class SdkCaptchaProbeTimeOut : public SdkRequestsTest {
protected:
    void expectBounded(bool (*probe)(), const char* path) {
        // A held reply takes the request and never answers it.
        server.route("GET", path, ScriptedReply{}.held());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(probe());
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        // Exactly one request is sent, so the probe does not retry after the time-out.
        EXPECT_EQ(server.requestsFor(path).size(), 1u);
        EXPECT_LT(waited.count(), QuollUtil::kCaptchaTimeOutSeconds + 20);
    }
};

TEST_F(SdkCaptchaProbeTimeOut, PayServiceProbe) {
    KVRPToolConstants::getInstance().payGameId = "36";
    expectBounded(&QuollUtil::isShowCode, "/topup/Captcha.jpg");
}

TEST_F(SdkCaptchaProbeTimeOut, CardServiceProbe) { expectBounded(&QuollUtil::isQuollOneCardPayShowCode, "/card/Captcha.jpg"); }

TEST(SdkCaptchaProbe, ATransferErrorMeansNoCaptcha) {
    testsupport::inFreshProcess([] {
        // Runs in a separate process, with the card host at loopback port 1, where the transfer
        // fails.
        testsupport::useResources({{"sdk", {{"cardServiceHost", "http://127.0.0.1:1"}}}});
        EXPECT_FALSE(QuollUtil::isQuollOneCardPayShowCode());
    });
}

TEST_F(SdkRequestsTest, StoreSignInReplyFillsAndArchivesTheRecord) {
    // A good reply has the string code "0" and an item. The bad one has a numeric code and a
    // message.
    server.route("POST", "/in", ScriptedReply{}.withBody(R"({"code":"0","item":{"cIdentity":"ID-5","nUserId":12}})"));
    server.route("POST", "/bad", ScriptedReply{}.withBody(R"({"code":3,"message":"no"})"));
    // The passport comes from this signed-in state, not from the reply.
    KVRPToolConstants::getInstance().userInfo = KVRPUserInfo{.passport = "p", .password = "x"};
    // The bad reply goes first, so the test can check that it writes no record before the good one
    // does.
    for (const char* path : {"/bad", "/in"}) {
        auto request = net::HttpRequest::create(server.url(path));
        request->setRequestMethod("POST");
        KVRPBGRequestClient::handle(*request, KVRPBGRequestClient::kStoreSignInFlag);
        // The shared reference keeps the request alive while the run loop waits on it.
        auto finished = request->shared_from_this();
        request->startAsynchronous();
        // The main run loop is pumped for up to five seconds until the reply handler has run.
        core::RunLoop::main().runUntil([&] { return finished->isFinished(); }, 5.0);
        if (std::string(path) == "/bad") {
            EXPECT_FALSE(std::filesystem::exists(KVRPUserInfo::archivePath()));
        }
    }
    const auto stored = KVRPUserInfo::unarchiveFromFile(KVRPUserInfo::archivePath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->identity, "ID-5");
    // The numeric nUserId is stored as the text "12".
    EXPECT_EQ(stored->aid, "12");
    EXPECT_EQ(stored->passport, "p");
}

TEST(KVRPUpdateCheck, OpensOnlyHttpsOrStoreAddresses) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // Only https and store addresses are allowed; http, script, file and empty addresses are
    // refused.
    const Case cases[] = {
        {"https://store.vorndal.example/app.ipa", true}, {"itms-apps://itunes.apple.com/app/id1", true},
        {"http://store.vorndal.example/app.ipa", false}, {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},                   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(KVRPUpdateCheck::isAllowedUpdateURL(c.url), c.allowed) << c.url;
}

TEST(KVRPUpdateCheck, PromptsOnlyForANewerVersionAndUpdatesOnTheSecondButton) {
    sdktest::useSdkSettings();
    // A screen size and a key window give the alert somewhere to appear.
    ui::Screen::mainScreen().setSize({320, 568});
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    const std::string current = core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
    // The newer version below is built from this one, so it must not be empty.
    ASSERT_FALSE(current.empty());

    int noUpdate = 0;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        KVRPUpdateCheck::kNoUpdateNotification, nullptr, [&](const core::Notification&) { ++noUpdate; });
    KVRPUpdateCheck::getInstance().requestFinished(core::bytesOf(R"({"appversion":")" + current + R"("})"));
    KVRPUpdateCheck::getInstance().requestFinished(core::bytesOf("not json"));
    // The same version and an unreadable reply each post the no-update notification and show no
    // alert.
    EXPECT_EQ(noUpdate, 2);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    // The major part is replaced with 99, so "1.4.2" becomes "99.4.2".
    KVRPUpdateCheck::getInstance().requestFinished(core::bytesOf(
        R"({"appversion":"99)" + current.substr(current.find('.')) +
        R"(","apppath":"https://store.vorndal.example/new","isforce":"0","appvinfo":"fixes"})"));
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    // rfind at position 0 tests that the title starts with the prompt text and the new version.
    EXPECT_EQ(alerts[0]->title.rfind("发现新版本:99", 0), 0u);
    EXPECT_EQ(alerts[0]->message, "fixes");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 2);
    // The first button skips the update and opens nothing; the second opens apppath.
    KVRPUpdateCheck::getInstance().clickedButtonAtIndex(*alerts[0], 0);
    EXPECT_TRUE(ui::Application::sharedApplication().openedURLs().empty()) << "skipped";
    KVRPUpdateCheck::getInstance().clickedButtonAtIndex(*alerts[0], 1);
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), std::vector<std::string>{"https://store.vorndal.example/new"});
}
