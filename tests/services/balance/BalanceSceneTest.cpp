// The balance screen against the operator platform on a loopback server, made as the home tab's
// quick bar makes it: from the storyboard registry, pushed on a navigation stack.
#include "services/balance/BalanceScene.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "account/gesture/GestureSettingViewController.h"
#include "common/session/SessionNotifications.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "common/util/GColor.h"
#include "platform/device/Keychain.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PropertyAnimation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "services/balance/BalanceSharedFigures.h"
#include "common/session/SharedDataSuite.h"
#include "shell/web/AdWebViewController.h"
#include "tests/common/net/OperatorPlatformFixture.h"
#include "tests/support/AnalyticsEvents.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestEnvironment.h"

using testsupport::OperatorPlatformTest;

namespace {

// These are the six paths one load requests. kAllPaths lets a test check each of them or fail each
// in turn.
constexpr const char* kUserInfoPath = "/platform/personal/center/user/info";
constexpr const char* kBalancePath = "/platform/personal/center/user/balance";
constexpr const char* kResourcePath = "/platform/personal/center/user/resource";
constexpr const char* kList01Path = "/platform/product/order/user/lists/0/1";
constexpr const char* kList02Path = "/platform/product/order/user/lists/0/2";
constexpr const char* kList03Path = "/platform/product/order/user/lists/0/3";
const char* const kAllPaths[] = {kUserInfoPath, kBalancePath, kResourcePath, kList01Path, kList02Path, kList03Path};

// Canned replies that succeed, marked by code 0. The resource reply mixes string and number
// fields, so both kinds of reading are exercised.
constexpr const char* kUserInfoReply =
    R"({"code":0,"value":{"phone":"17088886666","customName":"周晓明","cardName":"宙卡畅享199"}})";
constexpr const char* kBalanceReply = R"({"code":0,"value":1280})";
// flowRemainSize is in MB: 13568.5 / 1024 = 13.25, which the screen shows as "13.25" with the unit
// GB.
constexpr const char* kResourceReply =
    R"({"code":0,"value":{"voiceRemainSize":"612","msgRemainSize":"87","flowRemainSize":13568.5,"showEndDate":"2026-12-31"}})";
constexpr const char* kListReply = R"({"code":0,"value":[]})";

// The amount label before any count-up has run: the dash groups followed by the currency suffix.
constexpr const char* kAmountPlaceholder = "--.--栗栗币";

// The parse result is dereferenced without a check, so this helper only suits literals that are
// known to parse.
core::Value reply(const char* json) { return *core::parseJson(json); }

class BalanceSceneTest : public OperatorPlatformTest {
protected:
    void SetUp() override {
        // The screen size is set before the base SetUp, so the fixture starts on a 375 by 667
        // screen.
        ui::Screen::mainScreen().setSize({375, 667});
        OperatorPlatformTest::SetUp();
        // Every path answers success unless a test routes it again. Routing a path again replaces
        // this answer, which the failure tests rely on.
        server.route("GET", kUserInfoPath, json(kUserInfoReply));
        server.route("GET", kBalancePath, json(kBalanceReply));
        server.route("GET", kResourcePath, json(kResourceReply));
        for (const char* path : {kList01Path, kList02Path, kList03Path}) server.route("GET", path, json(kListReply));
    }
    // The suite, the keychain and the data centre are the process's one: the next test finds none of
    // this test's figures, password or user.
    void TearDown() override {
        // Clears the stubbed reachability, so one test's network state does not carry into the
        // next.
        net::Reachability::shared().setProbe(nullptr);
        auto suite = SharedDataSuite::suite();
        for (const char* key : {SharedDataSuite::kUserNameKey, SharedDataSuite::kPasswordKey, BalanceSharedFigures::kBalanceKey,
                                BalanceSharedFigures::kDataKey, BalanceSharedFigures::kVoiceKey, BalanceSharedFigures::kWrittenAtKey}) {
            suite->removeObjectForKey(key);
        }
        // The password is also removed from the keychain, which is where a passport user's
        // password is written.
        device::Keychain::shared().remove({.account = SharedDataSuite::kPasswordKey});
        XSDataCenter::getInstance().userInfo.reset();
    }

    // Stubs reachability: online reports Wi-Fi and offline reports not reachable. The flag is
    // captured by value, so the probe stays valid after this call returns.
    static void setOnline(bool online) {
        net::Reachability::shared().setProbe([online] {
            return online ? net::NetworkStatus::reachableViaWiFi : net::NetworkStatus::notReachable;
        });
    }

    // The screen as the quick bar opens it, over a root screen.
    void open() {
        // The scene is built through the storyboard registry by name and identifier. A missing
        // board, or a controller of another type, fails the assertion.
        auto board = ui::Storyboard::storyboardWithName(BalanceScene::kStoryboardName);
        ASSERT_NE(board, nullptr);
        scene = std::dynamic_pointer_cast<BalanceScene>(board->instantiateViewControllerWithIdentifier(BalanceScene::kStoryboardIdentifier));
        ASSERT_NE(scene, nullptr);
        // A plain root controller sits under the scene. This makes the stack two deep, so a page
        // pushed from the scene brings it to three, and a return to root leaves one.
        stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        stack->pushViewController(scene, false);
        // Layout runs at once, so the scene's views have their frames before the test reads them.
        window->layoutIfNeeded();
    }
    // Opens it and waits until all six requests have answered.
    void openLoaded() {
        open();
        // The indicator must be up right after opening, which proves a load started, and it must
        // be gone once every reply is in.
        ASSERT_TRUE(indicatorShown());
        ASSERT_TRUE(waitFor([] { return !indicatorShown(); }));
    }

    // Figures the extension had from an earlier load.
    static void earlierFigures() {
        // Seeds "old" under every figure key except the password, so a test can tell the values it
        // kept from the ones it rewrote.
        auto suite = SharedDataSuite::suite();
        for (const char* key : {SharedDataSuite::kUserNameKey, BalanceSharedFigures::kBalanceKey, BalanceSharedFigures::kDataKey,
                                BalanceSharedFigures::kVoiceKey, BalanceSharedFigures::kWrittenAtKey}) {
            suite->setObject("old", key);
        }
    }
    // Reads the shared suite; the result is empty when the key is absent.
    static std::optional<core::Value> shared(const char* key) { return SharedDataSuite::suite()->objectForKey(key); }

    // The amount is the text of the gauge's centre label.
    std::string amount() const { return scene->balanceV()->textLabel()->text(); }
    std::shared_ptr<AdWebViewController> topWebPage() const {
        return std::dynamic_pointer_cast<AdWebViewController>(stack->topViewController());
    }

    std::shared_ptr<BalanceScene> scene;
    std::shared_ptr<ui::NavigationController> stack;
    testsupport::AnalyticsEvents analytics;
};

}  // namespace

TEST_F(BalanceSceneTest, ALoadFillsTheScreenAnimatesTheBalanceAndSharesTheFigures) {
    openLoaded();
    EXPECT_EQ(scene->title(), "话费余额");
    // A load records one analytics event.
    EXPECT_EQ(analytics.recorded(), std::vector<std::string>{"chahuafei"});
    // Each of the six paths is requested exactly once per load.
    for (const char* path : kAllPaths) EXPECT_EQ(server.requestsFor(path).size(), 1u) << path;

    // An eleven-digit phone is shown in groups of 3, 4 and 4.
    EXPECT_EQ(scene->mobileLbl()->text(), "170 8888 6666");
    EXPECT_EQ(scene->userNameLbl()->text(), "周晓明");
    EXPECT_EQ(scene->cardNameLbl()->text(), "宙卡畅享199");
    EXPECT_EQ(scene->yuxinLbl()->text(), "612");
    EXPECT_EQ(scene->duanxinLbl()->text(), "87");
    // 13568.5 MB / 1024 = 13.25, shown with GB as its unit.
    EXPECT_EQ(scene->liuliangLbl()->text(), "13.25");
    EXPECT_EQ(scene->liuliangDescLbl()->text(), "GB");
    EXPECT_EQ(scene->laixianLbl()->text(), "2026-12-31");
    // A caller-ID end date is shown in this colour, and a missing one in grey (see
    // EdgeValuesOfTheReplies).
    EXPECT_EQ(scene->laixianLbl()->textColor(), GColor::colorWithHexString("2acb88"));
    EXPECT_EQ(scene->laixianDescLBl()->text(), "来显到期日期");

    // The ring starts empty and fills while the amount counts up from 0.
    EXPECT_TRUE(scene->didStart());
    EXPECT_TRUE(scene->isRunning());
    // lastprogressValue is the ring's target; the ring itself starts empty and fills toward it.
    EXPECT_DOUBLE_EQ(scene->lastprogressValue(), 1.0);
    // The count-up is registered on the amount label under the gauge's key.
    EXPECT_NE(ui::PropertyAnimation::animationForKey(*scene->balanceV()->textLabel(), HsProfitRatePieWidgets::kCountUpKey),
              nullptr);
    // 3.1 s is past the three-second count-up, so the final amount is showing.
    testsupport::manualClock().advance(3.1);
    EXPECT_TRUE(scene->didFinish());
    EXPECT_EQ(scene->balanceV()->progress(), 1.0);
    EXPECT_EQ(amount(), "1280.00栗栗币");

    // The user name is shared as the raw phone number, without the spaces the label adds.
    EXPECT_EQ(shared(SharedDataSuite::kUserNameKey), "17088886666");
    // The balance and the data amount are shared as the reply's numbers, and the voice amount as
    // its string.
    EXPECT_EQ(shared(BalanceSharedFigures::kBalanceKey), 1280);
    EXPECT_EQ(shared(BalanceSharedFigures::kDataKey), 13568.5);
    EXPECT_EQ(shared(BalanceSharedFigures::kVoiceKey), "612");
    const std::string writtenAt = shared(BalanceSharedFigures::kWrittenAtKey).value_or("").get<std::string>();
    // The time is written as a date with year, month and day markers, then hour and minute.
    EXPECT_TRUE(std::regex_match(writtenAt, std::regex(R"(\d{4}年\d{2}月\d{2}日 \d{2}:\d{2})"))) << writtenAt;
    // Nobody signed in to the passport here: no password.
    EXPECT_FALSE(SharedDataSuite::password().has_value());
    EXPECT_FALSE(shared(SharedDataSuite::kPasswordKey).has_value());
}

TEST_F(BalanceSceneTest, NothingIsShownBeforeAllSixHaveAnswered) {
    // A held route takes the request but does not answer until release().
    server.route("GET", kList02Path, json(kListReply).held());
    open();
    // All six requests are sent, and only one of them is held.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 6 && server.heldCount() == 1; }));
    // Running another 0.2 s shows that the five answered replies stay off the screen on their own.
    core::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(indicatorShown());
    EXPECT_EQ(scene->mobileLbl()->text(), BalanceSceneView::kNoFigure);
    EXPECT_FALSE(scene->didStart());
    // No shared key is written before every reply is in.
    EXPECT_FALSE(shared(BalanceSharedFigures::kWrittenAtKey).has_value());

    server.release();
    ASSERT_TRUE(waitFor([] { return !indicatorShown(); }));
    EXPECT_EQ(scene->mobileLbl()->text(), "170 8888 6666");
}

// Each request failing in turn: the screen still completes, that reply's labels keep their
// placeholders and its keys keep the extension's earlier values.
class BalanceSceneFailureTest : public BalanceSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BalanceSceneFailureTest, AFailedRequestLeavesItsPartAsItWas) {
    const std::string failing = GetParam();
    // One path answers 500 with an empty body while the other five succeed.
    server.route("GET", failing, json("{}", 500));
    // Seeding before opening means any key the failed reply would have written still reads "old"
    // afterwards.
    earlierFigures();
    openLoaded();
    testsupport::manualClock().advance(3.1);

    // Each flag is true when its reply succeeded. A failing list path leaves all three true, so
    // those cases expect the full screen.
    const bool userInfo = failing != kUserInfoPath, balance = failing != kBalancePath, resource = failing != kResourcePath;
    EXPECT_EQ(scene->mobileLbl()->text(), userInfo ? "170 8888 6666" : BalanceSceneView::kNoFigure);
    EXPECT_EQ(scene->cardNameLbl()->text(), userInfo ? "宙卡畅享199" : BalanceSceneView::kNoFigure);
    EXPECT_EQ(shared(SharedDataSuite::kUserNameKey), userInfo ? core::Value("17088886666") : core::Value("old"));

    // With no balance no count-up starts, and the placeholder stays.
    EXPECT_EQ(amount(), balance ? "1280.00栗栗币" : kAmountPlaceholder);
    EXPECT_EQ(scene->didStart(), balance);
    EXPECT_EQ(shared(BalanceSharedFigures::kBalanceKey), balance ? core::Value(1280) : core::Value("old"));

    EXPECT_EQ(scene->yuxinLbl()->text(), resource ? "612" : BalanceSceneView::kNoFigure);
    EXPECT_EQ(scene->liuliangLbl()->text(), resource ? "13.25" : BalanceSceneView::kNoFigure);
    EXPECT_EQ(scene->liuliangDescLbl()->text(), resource ? "GB" : BalanceSceneView::kDataUnit);
    // With no resource reply the caller-ID label falls back to the same text and caption used when
    // there is no end date.
    EXPECT_EQ(scene->laixianLbl()->text(), resource ? "2026-12-31" : "未开通");
    EXPECT_EQ(scene->laixianDescLBl()->text(), resource ? "来显到期日期" : "来电显示");
    EXPECT_EQ(shared(BalanceSharedFigures::kDataKey), resource ? core::Value(13568.5) : core::Value("old"));
    EXPECT_EQ(shared(BalanceSharedFigures::kVoiceKey), resource ? core::Value("612") : core::Value("old"));

    // A figure was written in every case, so the time is new.
    EXPECT_NE(shared(BalanceSharedFigures::kWrittenAtKey), core::Value("old"));
}

// The failure test runs once for each of the six paths, including the three list paths whose
// failure changes none of the figures checked.
INSTANTIATE_TEST_SUITE_P(EachRequest, BalanceSceneFailureTest, ::testing::ValuesIn(kAllPaths));

TEST_F(BalanceSceneTest, RefusedRepliesChangeNoLabelAndNoSharedKey) {
    // A non-zero code refuses a reply even when it carries a value.
    server.route("GET", kUserInfoPath, json(R"({"code":2001,"msg":"查询失败","value":{"phone":"19900000000"}})"));
    server.route("GET", kBalancePath, json(R"({"code":2001,"msg":"查询失败","value":99})"));
    // The caller ID is read whatever the code.
    server.route("GET", kResourcePath,
                 json(R"({"code":"7","value":{"voiceRemainSize":"1","flowRemainSize":1,"showEndDate":"2027-01-31"}})"));
    earlierFigures();
    openLoaded();
    testsupport::manualClock().advance(3.1);

    // The phone in the refused reply is not shown.
    EXPECT_EQ(scene->mobileLbl()->text(), BalanceSceneView::kNoFigure);
    EXPECT_EQ(amount(), kAmountPlaceholder);
    EXPECT_FALSE(scene->didStart());
    EXPECT_EQ(scene->yuxinLbl()->text(), BalanceSceneView::kNoFigure);
    // The end date is taken from the resource reply despite its code of "7".
    EXPECT_EQ(scene->laixianLbl()->text(), "2027-01-31");
    // Refusals raise no toast.
    EXPECT_TRUE(toasts().empty());
    // Only the end date was read from the resource reply; its voice and data figures were neither
    // shown nor shared. Because no figure was written, the time stays "old" too.
    for (const char* key : {SharedDataSuite::kUserNameKey, BalanceSharedFigures::kBalanceKey, BalanceSharedFigures::kDataKey,
                            BalanceSharedFigures::kVoiceKey, BalanceSharedFigures::kWrittenAtKey}) {
        EXPECT_EQ(shared(key), "old") << key;
    }
}

TEST_F(BalanceSceneTest, ThePassportPasswordGoesToTheKeychainOnlyWhileAPassportUserIsHeld) {
    // Stores a password ahead of time, to see whether loading with no passport user touches it.
    ASSERT_TRUE(SharedDataSuite::storePassword("earlier"));
    openLoaded();
    // A load with no signed-in passport user leaves the stored password as it was.
    EXPECT_EQ(SharedDataSuite::password(), "earlier");

    auto user = std::make_shared<XSUserInfo>();
    user->passport = "17088886666";
    user->password = "p&ss";
    // Puts a signed-in passport user into the shared data centre.
    XSDataCenter::getInstance().userInfo = user;
    // Even three empty replies lead to the password being written, so the write does not depend on
    // any figure arriving.
    scene->showReplies(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(SharedDataSuite::password(), "p&ss");
    // The password goes to the keychain only, never to the suite's key.
    EXPECT_FALSE(shared(SharedDataSuite::kPasswordKey).has_value());
}

TEST_F(BalanceSceneTest, OfflineNothingIsSentUntilTheRetryFindsTheNetwork) {
    // The network is offline before the screen opens.
    setOnline(false);
    open();
    core::RunLoop::main().runFor(0.2);
    // Nothing is sent while offline.
    EXPECT_EQ(server.requestCount(), 0u);
    // No indicator appears either, since no load started.
    EXPECT_FALSE(indicatorShown());
    const auto offline = scene->noNetworkView();
    ASSERT_NE(offline, nullptr);
    // The no-network view is added to the scene's own view.
    EXPECT_EQ(offline->superview(), scene->view());
    EXPECT_FALSE(shared(BalanceSharedFigures::kWrittenAtKey).has_value());
    // The ring is left full.
    EXPECT_EQ(scene->balanceV()->progress(), 1.0);

    // Still offline: the view comes again, and still nothing is sent.
    offline->didPressRetry();
    core::RunLoop::main().runFor(0.1);
    EXPECT_EQ(server.requestCount(), 0u);
    ASSERT_NE(scene->noNetworkView(), nullptr);
    // The no-network view is shown again after a retry that is still offline.
    EXPECT_NE(scene->noNetworkView()->superview(), nullptr);

    setOnline(true);
    // Once online, a retry removes the view at once and starts a load.
    scene->noNetworkView()->didPressRetry();
    EXPECT_EQ(scene->noNetworkView()->superview(), nullptr);
    ASSERT_TRUE(waitFor([] { return !indicatorShown(); }));
    for (const char* path : kAllPaths) EXPECT_EQ(server.requestsFor(path).size(), 1u) << path;
    EXPECT_EQ(scene->mobileLbl()->text(), "170 8888 6666");
    EXPECT_TRUE(shared(BalanceSharedFigures::kWrittenAtKey).has_value());
    // Three analytics events: one for the open and one for each retry, even though the first two
    // sent nothing.
    EXPECT_EQ(analytics.recorded().size(), 3u);
}

TEST_F(BalanceSceneTest, TheButtonsAndTheSignOutAreWiredOnceHoweverOftenItLoads) {
    openLoaded();
    // A second load on the same scene.
    scene->load();
    ASSERT_TRUE(waitFor([] { return !indicatorShown(); }));
    // Both loads reached the server.
    EXPECT_EQ(server.requestsFor(kUserInfoPath).size(), 2u);

    // The detail button pushes a web page.
    scene->detailButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Exactly one page is pushed after two loads, so the button's action was added once.
    EXPECT_EQ(stack->viewControllers().size(), 3u);
    auto page = topWebPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "详单查询");
    // The page's address is built on the server's base URL.
    EXPECT_EQ(page->requestURLString, server.url("/mobile/bill_detail.html"));
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
    stack->popViewControllerAnimated(false);

    scene->chargeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(stack->viewControllers().size(), 3u);
    page = topWebPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "快速充值");
    EXPECT_EQ(page->requestURLString, server.url("/mcharge/qcharge.html"));
    stack->popViewControllerAnimated(false);

    // A sign-out while a load runs: the indicator goes and the stack returns to its root.
    testsupport::manualClock().advance(3.1);
    // The balance reply is held so the load is still running when the sign-out arrives.
    server.route("GET", kBalancePath, json(kBalanceReply).held());
    scene->load();
    ASSERT_TRUE(indicatorShown());
    // The sign-out notification acts synchronously: right after posting, the indicator is gone and
    // the stack is back at its root.
    core::NotificationCenter::defaultCenter().post(notifications::logout, nullptr, {});
    EXPECT_FALSE(indicatorShown());
    // Only the root is left.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // The load still ends (its count-up starts) once the reply comes.
    server.release();
    // The scene was popped but is still held by the test. The count-up starting shows that the
    // load's completion still runs.
    const auto amount = scene->balanceV()->textLabel();
    EXPECT_TRUE(waitFor([&] { return ui::PropertyAnimation::animationForKey(*amount, HsProfitRatePieWidgets::kCountUpKey) != nullptr; }));
}

TEST_F(BalanceSceneTest, TheRingFillsInTwentyStepsAndASecondStartChangesNothing) {
    openLoaded();
    // Lets the count-up and the first ring fill finish.
    testsupport::manualClock().advance(3.1);
    ASSERT_TRUE(scene->didFinish());

    const auto ring = scene->balanceV();
    // Starting again after a finish sets the first of twenty 0.05 steps at once.
    scene->startAnimation();
    EXPECT_TRUE(scene->isRunning());
    EXPECT_FALSE(scene->didFinish());
    EXPECT_DOUBLE_EQ(ring->progress(), 0.05);
    // Times between two steps, and the progress after the step before.
    const std::pair<double, double> steps[] = {{0.06, 0.10}, {0.26, 0.30}, {0.51, 0.55}, {0.91, 0.95}, {0.96, 1.0}};
    // Steps come every 0.05 s after the start. By 0.26 five steps have run, 0.05 + 5 × 0.05 =
    // 0.30, and by 0.96 all nineteen, reaching 1.0.
    double now = 0;
    for (const auto& [at, progress] : steps) {
        testsupport::manualClock().advance(at - now);
        now = at;
        EXPECT_NEAR(ring->progress(), progress, 1e-9) << at;
        // A second start in the middle of the fill changes neither the progress nor the schedule,
        // since the later checks still match.
        if (at == 0.26) {
            scene->startAnimation();
            EXPECT_NEAR(ring->progress(), progress, 1e-9);
        }
    }
    EXPECT_TRUE(scene->didFinish());
    EXPECT_FALSE(scene->isRunning());
    ASSERT_NE(scene->timer(), nullptr);
    // The timer is kept but stops being valid after the last step.
    EXPECT_FALSE(scene->timer()->isValid());
}

TEST_F(BalanceSceneTest, EdgeValuesOfTheReplies) {
    // Offline, opening sends nothing, so only the replies passed to showReplies fill the screen.
    setOnline(false);
    open();
    struct Case {
        const char* resource;
        const char* data;
        const char* unit;
        const char* callerId;
        const char* caption;
    };
    // Data turns into GB at 1024 MB and otherwise stays in MB. A null or empty end date counts as
    // none, and a numeric one is shown as its digits.
    const Case cases[] = {
        {R"({"flowRemainSize":1023.99})", "1023.99", "MB", "未开通", "来电显示"},
        {R"({"flowRemainSize":1024,"showEndDate":null})", "1.00", "GB", "未开通", "来电显示"},
        {R"({"flowRemainSize":"2560","showEndDate":""})", "2.50", "GB", "未开通", "来电显示"},
        // Text that is no number reads as 0; a number too big for 32 bits is left out.
        {R"({"flowRemainSize":"abc","showEndDate":"2027-01-31"})", "0.00", "MB", "2027-01-31", "来显到期日期"},
        {R"({"flowRemainSize":1e39,"showEndDate":20270131})", "--", "MB", "20270131", "来显到期日期"},
        {R"({"flowRemainSize":0})", "0.00", "MB", "未开通", "来电显示"},
    };
    for (const auto& c : cases) {
        // The scene is reopened for each case, so no case sees another case's labels.
        open();
        scene->showReplies(std::nullopt, std::nullopt, core::Value{{"code", 0}, {"value", reply(c.resource)}});
        EXPECT_EQ(scene->liuliangLbl()->text(), c.data) << c.resource;
        EXPECT_EQ(scene->liuliangDescLbl()->text(), c.unit) << c.resource;
        EXPECT_EQ(scene->laixianLbl()->text(), c.callerId) << c.resource;
        EXPECT_EQ(scene->laixianDescLBl()->text(), c.caption) << c.resource;
        if (std::string(c.callerId) == "未开通") {
            // The not-opened text is drawn in a grey of two thirds on each channel.
            EXPECT_EQ(scene->laixianLbl()->textColor(), (ui::Color{2.0 / 3, 2.0 / 3, 2.0 / 3, 1}));
        }
    }

    // Only a phone of exactly eleven characters is grouped. Ten or twelve characters are shown as
    // given, and empty stays empty.
    const std::pair<const char*, const char*> phones[] = {
        {"17088886666", "170 8888 6666"}, {"1708888666", "1708888666"}, {"170888866667", "170888866667"}, {"", ""}};
    for (const auto& [phone, shown] : phones) {
        scene->showReplies(core::Value{{"code", 0}, {"value", {{"phone", phone}}}}, std::nullopt, std::nullopt);
        EXPECT_EQ(scene->mobileLbl()->text(), shown) << phone;
    }

    // A zero balance counts up to 0.00 and fills the ring; one beyond a 32-bit float counts nothing.
    open();
    // A balance of zero still starts the count-up.
    scene->showReplies(std::nullopt, reply(R"({"code":0,"value":0})"), std::nullopt);
    EXPECT_TRUE(scene->didStart());
    testsupport::manualClock().advance(3.1);
    EXPECT_EQ(amount(), "0.00栗栗币");
    open();
    // A balance string beyond a 32-bit float leaves the placeholder, yet the raw value is still
    // shared as given.
    scene->showReplies(std::nullopt, reply(R"({"code":0,"value":"1e39"})"), std::nullopt);
    testsupport::manualClock().advance(3.1);
    EXPECT_EQ(amount(), kAmountPlaceholder);
    EXPECT_EQ(shared(BalanceSharedFigures::kBalanceKey), "1e39");
}

TEST_F(BalanceSceneTest, TheGestureAndAlertAnswers) {
    openLoaded();
    // Finishing the gesture input pushes the bill-detail page, under a different title from the
    // detail button's.
    scene->inputGestureFinished();
    auto page = topWebPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "查详单");
    EXPECT_EQ(page->requestURLString, server.url("/mobile/bill_detail.html"));
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
    stack->popViewControllerAnimated(false);

    // Cancel is at index 0 and the settings button at index 1.
    auto alert = std::make_shared<ui::AlertView>("", "", scene, "取消", std::vector<std::string>{"设置"});
    // Index 0 pushes nothing.
    scene->clickedButtonAtIndex(*alert, 0);
    EXPECT_EQ(stack->topViewController(), scene);
    // Index 1 pushes the gesture settings screen with style 2.
    scene->clickedButtonAtIndex(*alert, 1);
    const auto setting = std::dynamic_pointer_cast<GestureSettingViewController>(stack->topViewController());
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->style, 2);
    EXPECT_TRUE(setting->hidesBottomBarWhenPushed);
}

// The operator platform stopped while the app runs: every request is refused at once. The app reads
// its settings once, so the test runs in a process of its own; this one reads none of them, leaving
// the next test's to be the ones it loads.
class BalanceSceneOfflineTest : public BalanceSceneTest {
protected:
    // The settings point the platform at a closed port, so every request is refused immediately.
    core::Value moreSettings() const override { return testsupport::closedOperatorPlatform(); }
    // The base cleanup is skipped so that this process reads none of the shared stores; all the
    // test's work runs in the fresh process.
    void TearDown() override {}
};

TEST_F(BalanceSceneOfflineTest, WithoutAnyFigureTheScreenSaysSoAndItsRetryLoadsAgain) {
    testsupport::inFreshProcess([this] {
        // With every request refused, the load still ends and its indicator goes.
        openLoaded();
        EXPECT_EQ(scene->mobileLbl()->text(), BalanceSceneView::kNoFigure);
        const auto unreachable = scene->noNetworkView();
        ASSERT_NE(unreachable, nullptr);
        EXPECT_EQ(unreachable->superview(), scene->view());
        // The view's retry button is held weakly and is still alive.
        ASSERT_NE(unreachable->retryButton.lock(), nullptr);

        // Retrying removes the view at once and shows the indicator for a second load.
        unreachable->didPressRetry();
        EXPECT_EQ(unreachable->superview(), nullptr);
        EXPECT_TRUE(indicatorShown());
        ASSERT_TRUE(waitFor([] { return !indicatorShown(); }));
        // Two loads, and the second failed as plainly as the first.
        EXPECT_EQ(analytics.recorded().size(), 2u);
        ASSERT_NE(scene->noNetworkView(), nullptr);
        EXPECT_EQ(scene->noNetworkView()->superview(), scene->view());
    });
}

TEST_F(BalanceSceneTest, AnyFigureThatCameBackIsShownWithoutTheNoNetworkView) {
    // User info and resource fail, while the balance and the lists succeed.
    server.route("GET", kUserInfoPath, json("{}", 500));
    server.route("GET", kResourcePath, json("{}", 500));
    openLoaded();
    // A single figure that came back is enough to keep the no-network view away.
    EXPECT_EQ(scene->noNetworkView(), nullptr);
}

TEST_F(BalanceSceneTest, LeftBeforeItsRepliesTheScreenTakesItsIndicatorAlong) {
    server.route("GET", kList02Path, json(kListReply).held());
    open();
    // Popping the screen, with animation, while one reply is held takes the indicator along with
    // it.
    EXPECT_TRUE(leavingTakesTheIndicatorAlong([&] { stack->popViewControllerAnimated(true); }));

    // The replies still fill the screen, and show no indicator again.
    server.release();
    // The remaining replies still fill the popped scene's labels.
    ASSERT_TRUE(waitFor([&] { return scene->mobileLbl()->text() == "170 8888 6666"; }));
    EXPECT_FALSE(indicatorShown());
}
