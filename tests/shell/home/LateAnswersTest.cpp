// Every answer that would open something or block the app on behalf of a screen, in the real app:
// the person leaves the screen that asked while the answer is held back, then the answer comes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "account/gesture/ForgetGestureViewController.h"
#include "account/passport/QZComplatform.h"
#include "account/passport/XSForgetPasswordViewController.h"
#include "account/passport/XSModifyPasswordViewController.h"
#include "common/session/LoginInfo.h"
#include "common/session/XSDataCenter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "sdk/core/VxComPlatform.h"
#include "sdk/widgets/PendulumView.h"
#include "services/business/ServiceScene.h"
#include "services/settings/FeedBackVC.h"
#include "shell/app/BBLaunchAdMonitor.h"
#include "shell/app/CustomNavigationController.h"
#include "shell/home/HomeMenuItems.h"
#include "shell/home/MainPageViewController.h"
#include "tests/shell/app/AppFixture.h"
#include "tests/shell/home/HomeTestSupport.h"
#include "tests/support/TestEnvironment.h"

using ui::Touches;

namespace {

// Declared ahead because LateAnswer's functions take the fixture by reference.
class LateAnswersTest;

// A completion that navigates or blocks: the request it waits for, its answer, the screen that asks
// (opened as a person would reach it) and the ask itself.
struct LateAnswer {
    // Used as the printed case name and, through the name generator below, as the test name.
    const char* name;
    const char* method;
    const char* path;
    // The body the route answers with once released; it is empty for the picture case.
    const char* reply;
    // Returns the screen that asks, or null, which stops the test at once.
    std::function<std::shared_ptr<ui::ViewController>(LateAnswersTest&)> open;
    // Starts the request that the held route catches.
    std::function<void(LateAnswersTest&, ui::ViewController&)> ask;
};

// Lets the test framework print a case by its name.
void PrintTo(const LateAnswer& answer, std::ostream* out) { *out << answer.name; }

// The using-declarations make protected fixture members callable from the case lambdas, which live
// outside the class.
class LateAnswersTest : public testsupport::AppTest, public ::testing::WithParamInterface<LateAnswer> {
public:
    // For the cases, which open their screens from outside the fixture.
    using AppTest::app;
    using AppTest::indicatorShown;
    using AppTest::json;
    using AppTest::server;
    using AppTest::waitFor;

    void SetUp() override {
        AppTest::SetUp();
        core::UserDefaults::standard().setBool(true, "1.9_firstStart");  // no guide over the tabs
        // An ASSERT in SetUp ends the test before its body runs if launch does not succeed.
        ASSERT_TRUE(launch());
        auto& user = LoginInfo::sharedInstance();
        // Sets the shared subscriber's phone and password; the gesture and password-change cases
        // type this same password.
        user.loginPhone = "17088886666";
        user.loginPassword = "demo2026";
        XSDataCenter::getInstance().setIsDebug(false);
        // The web base address points at the loopback server's root, so addresses built from it
        // reach the routes each case sets.
        XSDataCenter::getInstance().quoll_innerme_web_url = server.url("");
        // After launch the home page must be the top of the app's navigation stack; any other top
        // ends the test here.
        home = std::dynamic_pointer_cast<MainPageViewController>(app->navigationController()->topViewController());
        ASSERT_NE(home, nullptr);
    }

    // Pushes `screen` on the home stack, as the app pushes its screens.
    template <class Screen>
    std::shared_ptr<Screen> pushOnHome(std::shared_ptr<Screen> screen) {
        // Hides the tab bar, as the app's own pushes do.
        screen->hidesBottomBarWhenPushed = true;
        app->navigationController()->pushViewController(screen, false);
        // Layout gives the screen's controls frames, which the touch helpers need in order to find
        // and tap them.
        app->window()->layoutIfNeeded();
        return screen;
    }

    // What is on show: the top-most screen, alerts, the home pop-up and the purchase overlay.
    struct Shown {
        std::shared_ptr<ui::ViewController> top;
        std::size_t alerts = 0;
        bool popup = false;
        bool overlay = false;
        // The defaulted == compares all four fields, so any change in the top screen, alert count,
        // pop-up or overlay makes two snapshots differ.
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const {
        Shown now{testsupport::screenOnShow(), ui::AlertView::visibleAlerts().size(),
                  ui::PopupPresenter::presentedPopup(*home) != nullptr, false};
        // The overlay counts as shown when any direct subview of the window is a PendulumView.
        for (const auto& view : app->window()->subviews()) now.overlay = now.overlay || std::dynamic_pointer_cast<PendulumView>(view);
        return now;
    }

    std::shared_ptr<MainPageViewController> home;
};

core::Value simChangeItem() {
    for (const auto& item : HomeMenuItems::grid()) {
        // Finds the grid item with the SIM-change title, or returns an empty object when none
        // matches.
        if (item.value("MTitle", "") == "补换卡") return item;
    }
    return core::Value::object();
}

// Used by cases that ask from the home page itself.
std::shared_ptr<ui::ViewController> homePage(LateAnswersTest& test) { return test.home; }

}  // namespace

// The person pushes another screen over the one that asked (a host-panel action does so), the answer
// comes: nothing opens and nothing blocks, a tap reaches the screen on show, and going back to the
// screen that asked opens nothing either (what the answer would have shown is dropped). Asked again
// with the person staying, the same answer does open: the case is live.
TEST_P(LateAnswersTest, AnAnswerForAScreenLeftOpensNothingAndBlocksNothing) {
    const LateAnswer& c = GetParam();
    // open runs before the held route is set, so requests made while opening get no held answer.
    const auto screen = c.open(*this);
    ASSERT_NE(screen, nullptr);
    const auto stack = screen->navigationController();
    ASSERT_NE(stack, nullptr);
    // The route holds its reply until released, so the ask stays pending while the person leaves.
    server.route(c.method, c.path, json(c.reply).held());
    c.ask(*this, *screen);
    // Waits until exactly one request is held.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));

    const auto cover = std::make_shared<ui::ViewController>();
    // Pushing a plain screen over the one that asked is how the person leaves.
    stack->pushViewController(cover, false);
    // Neither the indicator nor the overlay may be up while the answer is pending.
    EXPECT_FALSE(indicatorShown());
    EXPECT_FALSE(shown().overlay);
    const Shown left = shown();
    ASSERT_EQ(left.top, cover);
    ASSERT_TRUE(releaseAndWaitForTheAnswer());
    // Once the answer arrives, nothing on show may change.
    EXPECT_EQ(shown(), left);
    EXPECT_FALSE(indicatorShown());
    // Advances one second and drains the main run loop, so any work the answer deferred runs
    // before the tap.
    testsupport::manualClock().advance(1.0);
    core::RunLoop::main().runUntilIdle();
    // A tap that reaches the cover shows that nothing blocks touches.
    EXPECT_TRUE(Touches::tap(cover->view()));

    stack->popViewControllerAnimated(false);
    core::RunLoop::main().runUntilIdle();
    const Shown back = shown();
    // Back on the screen that asked, nothing from the dropped answer appears: no alert and no
    // pop-up.
    EXPECT_EQ(back.top, screen);
    EXPECT_EQ(back.alerts, 0u);
    EXPECT_FALSE(back.popup);

    // The same reply, now not held, with the person staying.
    server.route(c.method, c.path, json(c.reply));
    c.ask(*this, *screen);
    // Any change in the top screen, alert count or pop-up counts as the answer opening something.
    EXPECT_TRUE(waitFor([&] {
        const Shown now = shown();
        return now.top != back.top || now.alerts != back.alerts || now.popup != back.popup;
    })) << "staying, the answer opens what it is for";
    // The last button declines: an alert left up would keep the purchase that showed it.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->tapButtonAtIndex(alert->numberOfButtons() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryNavigatingAnswer, LateAnswersTest,
    ::testing::Values(
        LateAnswer{"HomeSimChange", "GET", "/platform/card/user/query/byphone", R"({"code":0,"value":{"isAllow":true}})",
                   homePage, [](LateAnswersTest& t, ui::ViewController&) { t.home->gate(7, simChangeItem(), false); }},
        LateAnswer{"HomePopupAdvertisement", "GET", "/popup.png", "",
                   [](LateAnswersTest& t) {
                       // The index answer is sent at once and points the pop-up at the held
                       // picture, so the held request is the picture fetch.
                       t.server.route("GET", "/platform/index/5/0",
                                      LateAnswersTest::json(core::Value{{"code", 0},
                                                                        {"value", core::Value::array({{{"iconUrl", t.server.url("/popup.png")},
                                                                                                       {"linkUrl", t.server.url("/ad.html")}}})}}
                                                                .dump()));
                       return homePage(t);
                   },
                   [](LateAnswersTest&, ui::ViewController&) {
                       // The ask is the launch-ad removal notification, after which the case
                       // expects the home pop-up's picture to be fetched.
                       core::NotificationCenter::defaultCenter().post(BBLaunchAdMonitor::kRemoveNotification);
                   }},
        LateAnswer{"ServicesSimChange", "GET", "/platform/card/user/query/byphone", R"({"code":0,"value":{"isAllow":true}})",
                   [](LateAnswersTest& t) -> std::shared_ptr<ui::ViewController> {
                       // The services tab is index 1; its screen is the top of that tab's stack
                       // once the indicator is gone.
                       t.app->tb()->setSelectedIndex(1);
                       // The tab loads its switches under the indicator as it appears.
                       EXPECT_TRUE(t.waitFor([] { return !LateAnswersTest::indicatorShown(); }));
                       const auto stack = std::dynamic_pointer_cast<ui::NavigationController>(t.app->tb()->selectedViewController());
                       return stack ? stack->topViewController() : nullptr;
                   },
                   [](LateAnswersTest&, ui::ViewController& screen) { dynamic_cast<ServiceScene&>(screen).changeSimCard(); }},
        LateAnswer{"ForgottenGesture", "POST", ForgetGestureViewController::kValidatePath, R"({"code":0,"msg":"验证成功"})",
                   [](LateAnswersTest& t) { return t.pushOnHome(std::make_shared<ForgetGestureViewController>()); },
                   [](LateAnswersTest&, ui::ViewController& screen) {
                       // The gesture screen checks the typed password with a POST to its validate
                       // path, which is the held route.
                       auto& forget = dynamic_cast<ForgetGestureViewController&>(screen);
                       ASSERT_TRUE(Touches::typeText(forget.passwordTextField, "demo2026"));
                       ASSERT_TRUE(Touches::tap(forget.submitButton));
                   }},
        LateAnswer{"ForgottenPasswordReset", "POST", "/api/302/6/resetpassword", R"({"code":1})",
                   [](LateAnswersTest& t) {
                       // The form is filled while opening, so the ask is a single tap on submit.
                       const auto screen = t.pushOnHome(std::make_shared<XSForgetPasswordViewController>());
                       EXPECT_TRUE(Touches::typeText(screen->passportTextField(), "17088886666"));
                       EXPECT_TRUE(Touches::typeText(screen->verificationCodeTextField(), "482913"));
                       EXPECT_TRUE(Touches::typeText(screen->passwordTextField(), "abc135"));
                       EXPECT_TRUE(Touches::typeText(screen->passwordAgainTextField(), "abc135"));
                       return screen;
                   },
                   [](LateAnswersTest&, ui::ViewController& screen) {
                       ASSERT_TRUE(Touches::tap(dynamic_cast<XSForgetPasswordViewController&>(screen).submitButton()));
                   }},
        LateAnswer{"PasswordChange", "POST", "/passport/login/updatePwd.do", R"({"msgcode":1,"sessionId":"S2"})",
                   [](LateAnswersTest& t) -> std::shared_ptr<ui::ViewController> {
                       // Presents the password screen over the tab bar. A second on the clock lets
                       // the presentation finish before the screen is looked up in the presented
                       // stack.
                       QZComplatform::PopModifyPasswordViewWithGameId("37", t.app->tb());
                       testsupport::manualClock().advance(1.0);
                       const auto stack = std::dynamic_pointer_cast<ui::NavigationController>(t.app->tb()->presentedViewController());
                       const auto screen = stack ? std::dynamic_pointer_cast<XSModifyPasswordViewController>(stack->topViewController()) : nullptr;
                       if (!screen) return nullptr;
                       // Lays out the screen before typing so the fields can be tapped.
                       t.app->window()->layoutIfNeeded();
                       EXPECT_TRUE(Touches::typeText(screen->nowPasswordTextField(), "demo2026"));
                       EXPECT_TRUE(Touches::typeText(screen->newPasswordTextField(), "vorn2027"));
                       EXPECT_TRUE(Touches::typeText(screen->newPasswordAgainTextField(), "vorn2027"));
                       return screen;
                   },
                   [](LateAnswersTest&, ui::ViewController& screen) {
                       ASSERT_TRUE(Touches::tap(dynamic_cast<XSModifyPasswordViewController&>(screen).submitButton()));
                   }},
        LateAnswer{"TypedFeedback", "POST", "/platform/center/feedback", R"({"code":0})",
                   [](LateAnswersTest& t) -> std::shared_ptr<ui::ViewController> {
                       // The screen comes from its storyboard; a missing board or identifier gives
                       // null.
                       const auto board = ui::Storyboard::storyboardWithName(FeedBackVC::kStoryboardName);
                       auto screen = board ? std::dynamic_pointer_cast<FeedBackVC>(
                                                 board->instantiateViewControllerWithIdentifier(FeedBackVC::kStoryboardIdentifier))
                                           : nullptr;
                       if (!screen) return nullptr;
                       t.pushOnHome(screen);
                       // Types feedback text so the post has content to send.
                       EXPECT_TRUE(Touches::typeText(screen->contentView, "建议增加夜间模式"));
                       return screen;
                   },
                   [](LateAnswersTest&, ui::ViewController& screen) { dynamic_cast<FeedBackVC&>(screen).postUserFeedBack(); }},
        LateAnswer{"CoinPurchase", "GET", "/store/platform/sdk/user/balance", R"({"code":0,"val":100})", homePage,
                   [](LateAnswersTest& t, ui::ViewController&) {
                       // The held request for this purchase is the balance query; the home page is
                       // passed as the screen.
                       VxComPlatform::quollUniPayAsyn("S-1", "g7", "宝剑", "100", "a sword", t.home);
                   }}),
    [](const ::testing::TestParamInfo<LateAnswer>& info) { return std::string(info.param.name); });
