/*
 * Checks VxComPlatform's static entry points against the program's loopback server, which set-up
 * makes the target of every SDK host, with the tests' own keys. Each test drives the calls and
 * then reads back the shared user record in KVRPToolConstants, the archive file at
 * KVRPUserInfo::archivePath, keychain items, posted notifications and the exact bodies the server
 * received. Requests go out asynchronously, so their results are read only after the main run loop
 * has turned, through waitFor or runUntil. The record and the archive belong to the whole process,
 * so most tests fix their starting state first with quollInit, archive or a direct assignment to
 * user().
 */
#include "sdk/core/VxComPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/net/QuollSSOHttpRequest.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/device/Keychain.h"
#include "platform/ui/Application.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/PassPortList.h"
#include "sdk/core/StoreAppCredentials.h"
#include "sdk/paycentre/PayChannelRegistry.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NotificationCounter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTexts.h"

using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

// The record every VxComPlatform call reads and writes; tests assign to it to bypass the archive.
KVRPUserInfo& user() { return KVRPToolConstants::getInstance().userInfo; }

bool archiveExists() { return std::filesystem::exists(KVRPUserInfo::archivePath()); }

// A failing ASSERT here only leaves this helper; the calling test carries on and fails on its
// later checks.
void archive(const KVRPUserInfo& record) { ASSERT_TRUE(record.archiveToFile(KVRPUserInfo::archivePath())); }

// Identity, passport and password are all set, so this record counts as signed in; its aid 77,
// UUID 4142 and sourceUUID dev-1 reappear in the request bodies below.
const KVRPUserInfo kSignedIn{.token = "tok", .UUID = "4142", .sourceUUID = "dev-1", .aid = "77", .appid = "36",
                             .identity = "ident", .passport = "pass", .password = "pw", .channel = "1"};

}  // namespace

class VxComPlatformTest : public ::testing::Test {
protected:
    // Every test starts with all SDK hosts and the ticket service pointed at this server.
    void SetUp() override { sdktest::useSdkSettings(server.url("")); }
    // Set-up hands the single-sign-on request the SDK's account source; the next test starts before it.
    void TearDown() override { QuollSSOHttpRequest::setSdkAccountSource(nullptr); }

    // Runs the loop until the server saw `count` requests for the path, and a moment longer so that
    // the requests nobody waits for can take their replies.
    std::vector<testsupport::ReceivedRequest> waitFor(const std::string& path, std::size_t count = 1) {
        // Gives up after 5 s, so a missing request shows up as a short vector that the callers'
        // size checks catch.
        core::RunLoop::main().runUntil([&] { return server.requestsFor(path).size() >= count; }, 5.0);
        // The extra 0.2 s also lets any unwanted second request arrive, so a size of 1 means
        // exactly one was sent.
        core::RunLoop::main().runFor(0.2);
        return server.requestsFor(path);
    }

    LoopbackServer& server = LoopbackServer::ofThisProgram();
};

TEST_F(VxComPlatformTest, SetUpForTheHostAppStoresAndSendsNothing) {
    // The game id 36 checked below is not among these arguments; only channel, platform id and
    // version are passed in.
    VxComPlatform::quollInit("1", "998", "1.0.0");
    EXPECT_FALSE(VxComPlatform::isLogin());
    EXPECT_EQ(VxComPlatform::getSessionId(), "");
    EXPECT_EQ(VxComPlatform::getLoginUin(), "");
    EXPECT_EQ(VxComPlatform::getSourceUUID(), std::nullopt);
    EXPECT_EQ(VxComPlatform::getGameId(), "36");
    EXPECT_EQ(user().appid, "36");
    EXPECT_EQ(user().channel, "1");
    EXPECT_EQ(user().appchannel, "1");
    EXPECT_EQ(user().platformid, "998");
    EXPECT_FALSE(archiveExists());
    // Turning the loop for 0.1 s lets any request set-up queued reach the server; none does.
    core::RunLoop::main().runFor(0.1);
    EXPECT_EQ(server.requestCount(), 0u);
    // The pay centre opens real channel screens, not their stand-ins.
    for (const int channel : {PayChannelRegistry::kAlipayClient, PayChannelRegistry::kYinLian,
                              PayChannelRegistry::kQuollOneCard, PayChannelRegistry::kMessage}) {
        EXPECT_TRUE(PayChannelRegistry::isRegistered(channel)) << channel;
    }
}

TEST_F(VxComPlatformTest, SignedInOnlyWithIdentityPassportAndAPassword) {
    struct Case {
        const char* name;
        KVRPUserInfo record;
        bool signedIn;
    };
    // Passport and password must be present, the password may be empty, and identity must be
    // non-empty; any record that fails is not signed in.
    const Case cases[] = {
        {"complete", kSignedIn, true},
        {"empty password counts", KVRPUserInfo{.identity = "i", .passport = "p", .password = ""}, true},
        {"no password", KVRPUserInfo{.identity = "i", .passport = "p"}, false},
        {"empty identity", KVRPUserInfo{.identity = "", .passport = "p", .password = "x"}, false},
        {"no passport", KVRPUserInfo{.identity = "i", .password = "x"}, false},
    };
    for (const auto& c : cases) {
        archive(c.record);
        EXPECT_EQ(VxComPlatform::isLogin(), c.signedIn) << c.name;
        // A record that is not signed in is deleted from disk as well.
        EXPECT_EQ(archiveExists(), c.signedIn) << c.name;
        // The record read stays in memory either way.
        EXPECT_EQ(user(), c.record) << c.name;
    }
}

TEST_F(VxComPlatformTest, AnUnreadableRecordCountsAsMissingAndIsMovedAside) {
    VxComPlatform::quollInit("1", "998", "1.0.0");
    // Plants bytes that do not parse as an archive at the archive path.
    ASSERT_TRUE(core::Sandbox::writeAtomically(KVRPUserInfo::archivePath(), core::bytesOf("not an archive")));
    EXPECT_FALSE(VxComPlatform::isLogin());
    EXPECT_FALSE(archiveExists());
    // The unreadable file is kept byte for byte under the same name plus ".damaged".
    EXPECT_EQ(core::Sandbox::read(KVRPUserInfo::archivePath().string() + ".damaged"), core::bytesOf("not an archive"));
    // The channel set by quollInit survives the failed read.
    EXPECT_EQ(user().channel, "1");
}

TEST_F(VxComPlatformTest, SetUpTellsTheSingleSignOnRequestWhoIsSignedIn) {
    // A 500 reply keeps the ticket exchange to one request; only what was sent is checked.
    server.route("POST", "/v1/tickets", ScriptedReply{}.withStatus(500));
    const auto request = HttpClientBase::create<QuollSSOHttpRequest>();
    archive(kSignedIn);
    // Before quollInit the request has no account source and sends nothing, which the final count
    // of 1 confirms.
    request->GetQuollSSOInfo();  // before set-up
    VxComPlatform::quollInit("1", "998", "1.0.0");
    // A record without a password is nobody signed in, and goes.
    archive(KVRPUserInfo{.identity = "ident", .passport = "pass"});
    // The password-less record reads as nobody signed in: the archive is deleted and no ticket
    // request goes out.
    request->GetQuollSSOInfo();
    EXPECT_FALSE(archiveExists());
    archive(kSignedIn);
    request->GetQuollSSOInfo();
    const auto sent = waitFor("/v1/tickets");
    ASSERT_EQ(sent.size(), 1u);
    // identity goes out as bSessionId, sourceUUID as uuid, then aid and the game id.
    EXPECT_EQ(sent[0].body, "bSessionId=ident&uuid=dev-1&aid=77&gameId=36");
}

TEST_F(VxComPlatformTest, GettersReloadTheArchiveAndSaveTokenWritesIt) {
    VxComPlatform::quollInit("1", "998", "1.0.0");
    // With no archive on disk saveToken fails; it only writes into an existing record.
    EXPECT_FALSE(VxComPlatform::saveToken("t2"));
    archive(kSignedIn);
    // The getters re-read the archive written after set-up, not the copy in memory.
    EXPECT_EQ(VxComPlatform::getSessionId(), "ident");
    EXPECT_EQ(VxComPlatform::getLoginUin(), "77");
    EXPECT_EQ(VxComPlatform::getSourceUUID(), "dev-1");
    EXPECT_EQ(VxComPlatform::getPassport(), "pass");
    EXPECT_TRUE(VxComPlatform::saveToken("t2"));
    EXPECT_EQ(KVRPUserInfo::unarchiveFromFile(KVRPUserInfo::archivePath())->token, "t2");
}

TEST_F(VxComPlatformTest, LogOutWithoutARecordSendsNothing) {
    VxComPlatform::quollInit("1", "998", "1.0.0");
    VxComPlatform::quollLogOut();
    core::RunLoop::main().runFor(0.2);
    // With no record there is nobody to sign out, so the server sees nothing.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(VxComPlatformTest, LogOutSignsOutAtTheStoreAndForgetsTheUserInMemory) {
    server.route("POST", "/store/platform/sdk/user/logout", ScriptedReply{}.withBody("{}"));
    VxComPlatform::quollInit("1", "998", "1.0.0");
    archive(kSignedIn);
    VxComPlatform::quollLogOut();
    // The archive is deleted at once, before the store's reply.
    EXPECT_FALSE(archiveExists());
    const auto sent = waitFor("/store/platform/sdk/user/logout");
    ASSERT_EQ(sent.size(), 1u);
    // The store host is the server's root, and aid serves as nUserId.
    EXPECT_EQ(sent[0].body, "cImei=dev-1&nUserId=77&nAppId=36&cIdentity=ident&uuid=dev-1");
    EXPECT_EQ(KVRPToolConstants::getInstance().goldServerIP, server.url(""));
    // Only the signed-in fields are cleared; the set-up values channel and appid remain.
    EXPECT_EQ(VxComPlatform::getSessionId(), "");
    EXPECT_EQ(VxComPlatform::getPassport(), "");
    EXPECT_EQ(user().password, "");
    EXPECT_EQ(user().channel, "1");
    EXPECT_EQ(user().appid, "36");
}

TEST_F(VxComPlatformTest, OneKeyLogoutCarriesTheEnvelopeAndItsSignature) {
    server.route("POST", "/passport/oneKeyToLogout.do", ScriptedReply{}.withBody("{}"));
    user() = kSignedIn;
    // No archive and no set-up: the call signs with the record in memory.
    VxComPlatform::oneKeyLogout();
    const auto sent = waitFor("/passport/oneKeyToLogout.do");
    ASSERT_EQ(sent.size(), 1u);
    // md5sum of "116AccessPw1234566414277" "36json" "SignKey123456", upper case.
    EXPECT_EQ(sent[0].body,
              "accessId=116&accessPasswd=AccessPw123456&accessType=6&returnType=json&extendValue=AP"
              "&uuid=4142&aid=77&gameId=36&sVerifyStr=7468748593580A4B6A9E143CF70D2500");
}

TEST_F(VxComPlatformTest, DeviceIdReportPostsItsOutcome) {
    int succeeded = 0, failed = 0;
    auto& center = core::NotificationCenter::defaultCenter();
    // Counts each outcome notification; the observer tokens must outlive the waits below.
    auto ok = center.addObserver("VxcIDFASucceedNotification", nullptr, [&](const core::Notification&) { ++succeeded; });
    auto ko = center.addObserver("VxcIDFAFailNotification", nullptr, [&](const core::Notification&) { ++failed; });
    server.route("POST", "/store/platform/extend/app/idfa", ScriptedReply{}.withBody(R"({"code":"0"})"));
    VxComPlatform::quollInit("1", "998", "1.0.0");
    // The "&" of the app id is form-escaped to %26 in the body.
    VxComPlatform::installApp("a&b");
    core::RunLoop::main().runUntil([&] { return succeeded + failed > 0; }, 5.0);
    EXPECT_EQ(succeeded, 1);
    const auto sent = server.requestsFor("/store/platform/extend/app/idfa");
    ASSERT_EQ(sent.size(), 1u);
    // The device id sent as idfa is the account of the keychain item with generic "UUID".
    const std::string deviceId = device::Keychain::shared().find({.generic = "UUID"})->account;
    EXPECT_EQ(sent[0].body, "idfa=" + deviceId + "&iAppId=a%26b");

    // A reply that is not JSON counts as failure.
    server.route("POST", "/store/platform/extend/app/idfa", ScriptedReply{}.withBody("no json"));
    // Once the record has an aid, nUserId is appended to the body.
    user().aid = "77";
    VxComPlatform::installApp("9");
    core::RunLoop::main().runUntil([&] { return failed > 0; }, 5.0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(server.requestsFor("/store/platform/extend/app/idfa").back().body, "idfa=" + deviceId + "&iAppId=9&nUserId=77");
}

TEST_F(VxComPlatformTest, AppKeyCheckEscapesItsValuesAndPostsTheOutcome) {
    std::vector<std::string> heard;
    auto& center = core::NotificationCenter::defaultCenter();
    auto ok = center.addObserver("VxcInitSucceedNotification", nullptr, [&](const core::Notification& n) {
        heard.push_back("ok " + n.userInfo.dump());
    });
    auto ko = center.addObserver("VxcInitFailNotification", nullptr, [&](const core::Notification& n) {
        heard.push_back("fail " + n.userInfo.dump());
    });
    // Only nAppId=good gets "val" as the string "1"; any other app id gets the number 0, which
    // counts as a failure.
    server.route("GET", "/store/platform/sdk/appkey/exist", [](const testsupport::ReceivedRequest& r) {
        return ScriptedReply{}.withBody(r.query.find("nAppId=good") != std::string::npos ? R"({"val":"1"})" : R"({"val":0})");
    });
    // The app key's "&" and space are escaped as %26 and %20 in the query.
    VxComPlatform::noInterfaceQuollInit("k&y 1", "good", "ch");
    core::RunLoop::main().runUntil([&] { return !heard.empty(); }, 5.0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], R"(ok {"val":"1"})");
    EXPECT_EQ(server.requestsFor("/store/platform/sdk/appkey/exist")[0].query, "cAppkey=k%26y%201&nAppId=good");
    EXPECT_EQ(user().appid, "good");
    // Unlike quollInit, this set-up leaves channel empty and platform id unset.
    EXPECT_EQ(user().channel, "");
    EXPECT_EQ(user().appchannel, "ch");
    EXPECT_EQ(user().platformid, std::nullopt);

    VxComPlatform::noInterfaceQuollInit("key", "bad", "ch");
    core::RunLoop::main().runUntil([&] { return heard.size() > 1; }, 5.0);
    ASSERT_EQ(heard.size(), 2u);
    // The failure carries its own message, not the server's reply, and clears the app id.
    EXPECT_EQ(heard[1], R"(fail {"msg":"SDK初始化失败，AppID未注册"})");
    EXPECT_EQ(user().appid, "");
}

TEST_F(VxComPlatformTest, StoreAppSignInOnlyWhenInstalledAndBothValuesAreShared) {
    EXPECT_EQ(VxComPlatform::bundleSeedID(), "VN7Q2K8R4D");
    EXPECT_EQ(StoreAppCredentials::accessGroup(), "VN7Q2K8R4D.com.vorndal.perchnook");
    // An empty password is refused with invalidItem and nothing is written.
    EXPECT_EQ(StoreAppCredentials::write("", "pass"), device::Keychain::Status::invalidItem);
    ASSERT_EQ(StoreAppCredentials::write("secret", "pass"), device::Keychain::Status::success);
    const auto item = device::Keychain::shared().find({.accessGroup = "VN7Q2K8R4D.com.vorndal.perchnook", .generic = "relkavon"});
    ASSERT_TRUE(item);
    // The passport is stored AES-encrypted with the tests' user-info key as the item's account.
    EXPECT_EQ(item->account, CMQuollUtil::stringEncodeToAES(std::string("pass"), sdktest::kUserInfoKey));

    // The credentials are read only once the store app's URL scheme reports installed.
    EXPECT_FALSE(VxComPlatform::getPerchMartUserInfo()) << "the store app is not installed";
    ui::Application::sharedApplication().setAppInstalledForScheme("PerchNookQR", true);
    EXPECT_EQ(VxComPlatform::getPerchMartUserInfo(), (core::Value{{"passport", "pass"}, {"password", "secret"}}));
}

TEST_F(VxComPlatformTest, BundleSeedIDAddsItsProbeOnlyWhenTheProbeIsNotThere) {
    // A keychain that cannot be read answers nothing, and is left as it is: no probe goes in over it.
    const auto& file = device::Keychain::shared().file();
    const auto damaged = core::bytesOf("{\"items\":[{\"generic\":");
    ASSERT_TRUE(core::Sandbox::writeAtomically(file, damaged));
    // Truncated keychain JSON gives no seed id; the file is neither rewritten nor moved aside,
    // unlike a damaged user archive.
    EXPECT_EQ(VxComPlatform::bundleSeedID(), std::nullopt);
    EXPECT_EQ(core::Sandbox::read(file), damaged);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged"));

    std::filesystem::remove(file);
    // With no keychain file the probe item is added, and the seed id is read from it.
    EXPECT_EQ(VxComPlatform::bundleSeedID(), "VN7Q2K8R4D");
    EXPECT_TRUE(device::Keychain::shared().find({.service = "", .account = "bundleSeedID"}));
}

TEST_F(VxComPlatformTest, SavedPassportsAreOfferedNewestFirst) {
    // With no saved passports the result is empty, not an empty list.
    EXPECT_FALSE(VxComPlatform::getUserinfoList());
    ASSERT_TRUE(PassPortList::update("0", "0", "a", "1"));
    ASSERT_TRUE(PassPortList::update("0", "0", "b", "2"));
    const auto list = VxComPlatform::getUserinfoList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // "b" was saved last, so it comes first.
    EXPECT_EQ(list->front().account, "b");
}

TEST_F(VxComPlatformTest, SignInScreenNeedsSetUpAndIsShownOnlyOnce) {
    ui::Screen::mainScreen().setSize({320, 568});
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    testsupport::NotificationCounter initFailed(VxComPlatform::kLoginInitFailNotification);

    // An empty channel counts as not set up.
    user().channel = "";
    VxComPlatform::quollLogin();
    // Signing in before set-up posts the failure and shows only a toast.
    EXPECT_EQ(initFailed.count, 1);
    ASSERT_EQ(window->subviews().size(), 1u) << "only the toast";
    EXPECT_EQ(testsupport::labelTextIn(window->subviews()[0]), "请初始化后在进行登录操作");
    // 2.5 s covers the toast's 2 s on screen plus its 0.3 s fade.
    testsupport::manualClock().advance(2.5);
    EXPECT_TRUE(window->subviews().empty());

    VxComPlatform::quollInit("1", "998", "1.0.0");
    VxComPlatform::quollLogin();
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0]->tag, VxComPlatform::kLoginViewTag);
    VxComPlatform::quollLogin();
    // While the sign-in view is up, a second call adds nothing and posts no failure.
    EXPECT_EQ(window->subviews().size(), 1u) << "a second call adds nothing";
    EXPECT_EQ(initFailed.count, 1);
}
