/*
 * Tests the static HUD helpers for toasts, blocking ProgressHUD indicators, alerts and rootView,
 * which picks the view of the top-most presented controller. Each show works on the screen
 * rootView gives at that moment, and a later hide or removeToast acts only on the screen the
 * latest show remembered. The manual clock drives every fade, delayed hide and 60-second limit.
 * networkActivity reads the application's activity flag: the indeterminate shows turn it on, and
 * hide and the other shows turn it off. Alert tests run in a fresh process with a resource folder
 * that supplies the close button's picture.
 */
#include "common/ui/HUD.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/ui/GlowButton.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Touches.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestResources.h"

namespace {

using ui::ProgressHUD;

// Moves the shared manual clock forward, firing every timer, fade and delayed hide that falls due
// by then.
void advance(double seconds) { testsupport::manualClock().advance(seconds); }

// Past the fade of anything hidden just now.
void afterFade() { advance(ProgressHUD::fadeDuration + 0.01); }

// The flag belongs to the shared application, so the tests check it right after each call instead
// of resetting it.
bool networkActivity() { return ui::Application::sharedApplication().networkActivityIndicatorVisible; }

// Looks only at direct subviews, in subview order. Used to prove that exactly one indicator, or
// none, is left on a view.
std::vector<std::shared_ptr<ProgressHUD>> indicatorsOn(const std::shared_ptr<ui::View>& view) {
    std::vector<std::shared_ptr<ProgressHUD>> found;
    for (const auto& subview : view->subviews()) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview)) found.push_back(hud);
    }
    return found;
}

// Returns the text of the first Label directly inside the toast, or an empty string when the toast
// has none.
std::string toastText(const std::shared_ptr<ui::View>& toast) {
    for (const auto& subview : toast->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) return label->text();
    }
    return {};
}

// A key window whose root controller is the top-most screen.
class HUDTest : public ::testing::Test {
protected:
    // Until something is presented, rootView returns root's view, so every show in a test lands
    // there.
    void SetUp() override {
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    // Presents a screen over the top-most one and answers it.
    std::shared_ptr<ui::ViewController> presentOver(const std::shared_ptr<ui::ViewController>& presenter) {
        auto screen = std::make_shared<ui::ViewController>();
        presenter->presentViewController(screen, false);
        // One second lets the unanimated presentation finish, so the new screen is the one
        // rootView reports.
        advance(1);
        return screen;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
};

}  // namespace

// With no key window, nothing is shown and every show returns null, but the activity flag still
// changes. The indeterminate and WithText2 shows turn it on; hide and the determinate WithText
// show turn it off.
TEST(HUDWithoutWindow, ShowsNothingAndLeavesTheNetworkActivityAsDocumented) {
    EXPECT_EQ(HUD::rootView(), nullptr);
    HUD::showToast("hello");
    HUD::removeToast();
    EXPECT_EQ(HUD::showUIBlockingIndicator(), nullptr);
    EXPECT_TRUE(networkActivity());
    HUD::hideUIBlockingIndicator();
    EXPECT_FALSE(networkActivity());
    EXPECT_EQ(HUD::showUIBlockingIndicatorWithText2("x", 5), nullptr);
    EXPECT_TRUE(networkActivity());
    EXPECT_EQ(HUD::showUIBlockingIndicatorWithText("x", 5), nullptr);
    EXPECT_FALSE(networkActivity());
    EXPECT_EQ(HUD::showAlertWithTitle("t", "x"), nullptr);
    EXPECT_EQ(HUD::showUIBlockingProgressIndicatorWithText("x", 0.5f), nullptr);
    // Hiding again with nothing ever shown does not fail, and the flag stays off.
    HUD::hideUIBlockingIndicator();  // twice in a row, with nothing ever shown
    EXPECT_FALSE(networkActivity());
}

TEST_F(HUDTest, RootViewFollowsThePresentedChainToTheEnd) {
    EXPECT_EQ(HUD::rootView(), root->view());
    auto second = presentOver(root);
    auto third = presentOver(second);
    EXPECT_EQ(HUD::rootView(), third->view());
    // After the dismissal finishes, rootView falls back one link to the second screen.
    third->dismissViewControllerAnimated(false);
    advance(1);
    EXPECT_EQ(HUD::rootView(), second->view());
}

TEST_F(HUDTest, ToastShowsItsTextAtTheBottomOfTheTopMostScreenForASecond) {
    auto covered = root->view();
    auto top = presentOver(root)->view();
    HUD::showToast("登录信息失效，请重新登录");
    // The toast goes only on the top-most screen, never on the one covered beneath it.
    EXPECT_EQ(HUD::getCurrentToast(covered), nullptr);
    auto toast = HUD::getCurrentToast(top);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->tag, HUD::toastTag);
    EXPECT_EQ(toastText(toast), "登录信息失效，请重新登录");
    // The toast sits 10 points above the bottom edge of the screen and is centred across it.
    EXPECT_DOUBLE_EQ(toast->frame().maxY(), top->bounds().maxY() - 10);
    EXPECT_DOUBLE_EQ(toast->frame().midX(), top->bounds().midX());

    // Once toastDuration has passed, the toast is still attached while it fades out. It is gone
    // only after the fade.
    advance(HUD::toastDuration);
    EXPECT_EQ(toast->superview(), top);
    advance(ui::Toast::fadeDuration + 0.01);
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_EQ(HUD::getCurrentToast(top), nullptr);
}

TEST_F(HUDTest, ToastsLieOverEachOtherAndRemoveToastTakesTheBackMostAtOnce) {
    auto view = root->view();
    HUD::showToast("first");
    HUD::showToast("second");
    ASSERT_NE(HUD::getCurrentToast(view), nullptr);
    // getCurrentToast returns the first tagged subview in order, which is the back-most one.
    // "first" was added first, so it sits behind "second".
    EXPECT_EQ(toastText(HUD::getCurrentToast(view)), "first");
    // removeToast removes the toast with no fade, because the very next check already finds
    // "second".
    HUD::removeToast();
    ASSERT_NE(HUD::getCurrentToast(view), nullptr);
    EXPECT_EQ(toastText(HUD::getCurrentToast(view)), "second");
    HUD::removeToast();
    EXPECT_EQ(HUD::getCurrentToast(view), nullptr);
    HUD::removeToast();  // nothing left: nothing happens

    // Another view tagged alike counts as a toast too, and only direct subviews are looked at.
    auto nested = std::make_shared<ui::View>();
    auto deep = std::make_shared<ui::View>();
    deep->tag = HUD::toastTag;
    nested->addSubview(deep);
    view->addSubview(nested);
    // The tagged view sits one level down, so it is not found.
    EXPECT_EQ(HUD::getCurrentToast(view), nullptr);
    // A null view gives null.
    EXPECT_EQ(HUD::getCurrentToast(nullptr), nullptr);
}

TEST_F(HUDTest, ToastClosesTheKeyboardAndTheToastSpinnerAndAMissingTextShowsNothing) {
    auto view = root->view();
    auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 30});
    view->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    ui::Toast::makeToastActivity(view);

    // A missing text still ends editing and removes the toast spinner, but it adds no toast.
    HUD::showToast(std::nullopt);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(view->viewWithTag(ui::Toast::activityTag), nullptr);
    EXPECT_EQ(HUD::getCurrentToast(view), nullptr);

    // The screen was remembered all the same, so removeToast reaches a toast put there later.
    ui::Toast::showToast(view, "placed by hand", 1.0, ui::ToastPosition::Top, HUD::toastTag);
    // This removes a toast HUD never made, because the tag and the remembered screen are all it
    // uses.
    HUD::removeToast();
    EXPECT_EQ(HUD::getCurrentToast(view), nullptr);
}

TEST_F(HUDTest, SecondIndicatorReplacesTheFirstAndOneHideRemovesIt) {
    auto view = root->view();
    auto first = HUD::showUIBlockingIndicator();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(networkActivity());
    // The default label is "Loading..."; the indicator is indeterminate and covers the whole view.
    EXPECT_EQ(first->labelText(), "Loading...");
    EXPECT_EQ(first->mode(), ui::ProgressHUDMode::Indeterminate);
    EXPECT_EQ(first->frame(), view->bounds());

    auto second = HUD::showUIBlockingIndicatorWithText("正在登录");
    // The second show starts hiding the first one. After the fade, only the second is left.
    afterFade();
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(indicatorsOn(view), std::vector<std::shared_ptr<ProgressHUD>>{second});
    EXPECT_EQ(second->labelText(), "正在登录");
    // An empty text is kept as it is and is not replaced by the default label.
    EXPECT_EQ(HUD::showUIBlockingIndicatorWithText(std::string())->labelText(), "");  // empty text stays empty

    // The flag goes off at once, while the indicator waits for its fade before it leaves.
    HUD::hideUIBlockingIndicator();
    EXPECT_FALSE(networkActivity());
    afterFade();
    EXPECT_TRUE(indicatorsOn(view).empty());
}

TEST_F(HUDTest, IndicatorLeftAloneGoesAfterSixtySecondsWithTheNetworkActivityStillOn) {
    auto view = root->view();
    auto hud = HUD::showUIBlockingIndicator();
    // The limit is 60 seconds: at 59.9 it is still attached, at 60 it starts hiding, and it is
    // gone after the fade. Only hide clears the flag, so the flag stays on.
    advance(59.9);
    EXPECT_EQ(hud->superview(), view);
    advance(0.1);
    afterFade();
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_TRUE(networkActivity());

    // The remembered screen is kept: the next hide still turns the activity off.
    HUD::hideUIBlockingIndicator();
    EXPECT_FALSE(networkActivity());
}

TEST_F(HUDTest, HideReachesOnlyTheScreenOfTheLatestShow) {
    auto screenA = root->view();
    // Worked timeline: A is shown at 0 and B at 11, after the 10 seconds and the 1-second
    // presentation.
    auto onA = HUD::showUIBlockingIndicator();
    advance(10);
    auto screenB = presentOver(root)->view();
    auto onB = HUD::showUIBlockingIndicator();
    EXPECT_EQ(onB->superview(), screenB);

    // The remembered screen is now B, so this hide and the next one never touch A.
    HUD::hideUIBlockingIndicator();
    afterFade();
    EXPECT_EQ(onB->superview(), nullptr);
    EXPECT_EQ(onA->superview(), screenA);
    HUD::hideUIBlockingIndicator();
    afterFade();
    EXPECT_EQ(onA->superview(), screenA);
    // 10 + 1 + 45 plus two fades is still under 60, so A is still up. Four more seconds pass its
    // own 60-second limit.
    advance(45);  // about 56.6 seconds after it was shown
    EXPECT_EQ(onA->superview(), screenA);
    advance(4);
    afterFade();
    EXPECT_EQ(onA->superview(), nullptr);
}

TEST_F(HUDTest, AStaleDelayedHideNeverReachesANewerIndicator) {
    auto view = root->view();
    // old has a 5-second deadline, and newer is shown at 2 seconds. When old's delayed hide fires
    // at 5 seconds, it must hit only old, so at 12 seconds newer is still up and not hiding.
    auto old = HUD::showUIBlockingIndicatorWithText2("short", 5);
    advance(2);
    auto newer = HUD::showUIBlockingIndicatorWithText("long");
    advance(10);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_EQ(newer->superview(), view);
    EXPECT_FALSE(newer->isHiding());

    // The same when the older one was hidden by hand and a new one shown after its deadline passed.
    HUD::hideUIBlockingIndicator();
    // third's 3-second deadline passes 2 seconds after fourth is shown, but fourth is left alone.
    // Sixty seconds after its own show, fourth's limit starts hiding it.
    auto third = HUD::showUIBlockingIndicatorWithText2("third", 3);
    advance(1);
    auto fourth = HUD::showUIBlockingIndicator();
    advance(5);
    EXPECT_FALSE(fourth->isHiding());
    advance(55);
    EXPECT_TRUE(fourth->isHiding());
}

TEST_F(HUDTest, TimeoutVariantsHideAfterTheirSeconds) {
    struct Case {
        bool determinate;
        int seconds;
        double goneAfter;
    } cases[] = {
        {false, 5, 5},
        {false, 90, 90},  // the plain variant takes the given seconds instead of 60
        {true, 5, 5},
        {true, 90, 60},   // the determinate one also keeps the 60-second limit
        {true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.determinate << " " << c.seconds);
        auto hud = c.determinate ? HUD::showUIBlockingIndicatorWithText("wait", c.seconds)
                                 : HUD::showUIBlockingIndicatorWithText2("wait", c.seconds);
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(networkActivity(), !c.determinate);
        if (c.determinate) {
            EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::Determinate);
            EXPECT_EQ(hud->progress(), 0);
            ASSERT_NE(hud->customView(), nullptr);
            EXPECT_EQ(hud->customView()->frame().size, (ui::Size{37, 37}));
        }
        // With zero seconds the indicator may already be hiding, so the just-before check is
        // skipped.
        if (c.goneAfter > 0) {
            advance(c.goneAfter - 0.01);
            EXPECT_FALSE(hud->isHiding());
        }
        advance(0.01);
        afterFade();
        EXPECT_EQ(hud->superview(), nullptr);
        // Hiding after each case clears the flag and the remembered screen before the next case.
        HUD::hideUIBlockingIndicator();
    }
}

TEST_F(HUDTest, ProgressIndicatorReplacesTheIndicatorAndNeverHidesItself) {
    auto view = root->view();
    auto spinning = HUD::showUIBlockingIndicator();
    auto hud = HUD::showUIBlockingProgressIndicatorWithText(std::nullopt, 0.4f);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(networkActivity());
    // The progress indicator starts hiding the spinning one and turns the flag off. A missing text
    // becomes an empty label.
    EXPECT_TRUE(spinning->isHiding());
    EXPECT_EQ(hud->labelText(), "");
    EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::Determinate);
    EXPECT_NEAR(hud->progress(), 0.4, 1e-6);
    // Ten minutes pass with no self-hiding, unlike the 60-second limit of the other indicators.
    advance(600);
    EXPECT_EQ(hud->superview(), view);

    // Progress is clamped into 0 to 1: 7 becomes 1, and NaN becomes 0.
    EXPECT_EQ(HUD::showUIBlockingProgressIndicatorWithText("上传中", 7.0f)->progress(), 1.0);
    EXPECT_EQ(HUD::showUIBlockingProgressIndicatorWithText("上传中", std::nanf(""))->progress(), 0.0);
    HUD::hideUIBlockingIndicator();
    afterFade();
    EXPECT_TRUE(indicatorsOn(view).empty());
}

// The alert box's button takes its size from the app's "check_sel" picture; these tests give the
// app one through a resource folder of their own.
// A stack presented over the app goes whole when it is dismissed, whatever the HUD showed over it
// last and whoever set its screen's title as it went: the HUD keeps nothing of it, so no layout of
// its bar runs after its screens are gone.
TEST_F(HUDTest, ADismissedStackGoesWholeWhateverTheHUDShowedOverIt) {
    // Each case presents a navigation stack with a pushed screen, shows something over it, and
    // sets the screen's title either right away or from a block posted to the main run loop. The
    // stack is then dismissed and all owners are dropped. Afterwards its view and navigation bar
    // must both be freed, and rootView must be back on root.
    struct Case {
        const char* name;
        std::function<void()> show;
        bool lateHolder;
    };
    // The indicator is shown and hidden at once, so only a fading HUD and the remembered stack
    // view are left when the stack goes.
    const auto indicator = [] {
        HUD::showUIBlockingIndicator();
        HUD::hideUIBlockingIndicator();
    };
    const auto toast = [] { HUD::showToast("已保存"); };
    const Case cases[] = {
        {"the indicator, title set as the stack goes", indicator, false},
        {"the indicator, title set by a late holder", indicator, true},
        {"a toast, title set as the stack goes", toast, false},
        {"a toast, title set by a late holder", toast, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_shared<ui::ViewController>();
        first->setTitle("话费余额与套餐明细");
        auto stack = std::make_shared<ui::NavigationController>(first);
        root->presentViewController(stack, false);
        auto screen = std::make_shared<ui::ViewController>();
        stack->pushViewController(screen, false);
        advance(1);
        // This guards the case: the HUD must show over the stack's view and not over root.
        ASSERT_EQ(HUD::rootView(), stack->view());
        c.show();
        std::weak_ptr<ui::View> stackView = stack->view();
        std::weak_ptr<ui::View> bar = stack->navigationBar();
        if (c.lateHolder) {
            // The captured screen keeps its controller alive until the run loop runs the block, so
            // the title is set after the dismissal.
            core::RunLoop::main().post([screen] { screen->setTitle("稍后才设的标题文字"); });
        } else {
            screen->setTitle("离开时设的标题文字");
        }
        root->dismissViewControllerAnimated(false);
        stack.reset();
        first.reset();
        screen.reset();
        // The fade interval gives the posted block and any fade time to run before the references
        // are checked.
        afterFade();
        EXPECT_TRUE(stackView.expired());
        EXPECT_TRUE(bar.expired());
        EXPECT_EQ(HUD::rootView(), root->view());
    }
}

// The close button's picture is a resource, and the app reads its resources once per process: each of
// these tests runs in a process of its own whose resources have that picture.
class HUDAlertTest : public HUDTest {
protected:
    // Starts an empty resource folder and describes check_sel in images.json as 30 x 28. The close
    // button's bounds below come from those numbers.
    static void useCloseButtonPicture() {
        const auto resources = testsupport::useResources({});
        std::ofstream(resources / "images.json") << R"({"check_sel": {"width": 30, "height": 28}})";
    }

    static std::shared_ptr<GlowButton> closeButton(const std::shared_ptr<ProgressHUD>& box) {
        // The close button is the alert's custom view; the cast gives null when that view is not a
        // GlowButton.
        return std::dynamic_pointer_cast<GlowButton>(box->customView());
    }
};

TEST_F(HUDAlertTest, AlertBoxShowsTitleTextAndAGlowingCloseButtonThatHidesIt) {
    testsupport::inFreshProcess([&] {
        useCloseButtonPicture();
        auto view = root->view();
        auto spinning = HUD::showUIBlockingIndicator();
        auto box = HUD::showAlertWithTitle("提示", "操作成功");
        ASSERT_NE(box, nullptr);
        // The alert replaces any indicator, turns the flag off, and shows the title as its label
        // and the message as its details.
        EXPECT_TRUE(spinning->isHiding());
        EXPECT_FALSE(networkActivity());
        EXPECT_EQ(box->labelText(), "提示");
        EXPECT_EQ(box->detailsLabelText(), "操作成功");
        EXPECT_EQ(box->mode(), ui::ProgressHUDMode::CustomView);
        auto button = closeButton(box);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->imageForState(ui::ControlStateNormal), nullptr);
        EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->name(), "check_sel");
        EXPECT_EQ(button->bounds(), (ui::Rect{0, 0, 30, 28}));
        EXPECT_GT(button->layer().shadowOpacity, 0);

        // The alert has no time limit; tapping the close button is what hides it.
        advance(600);  // no self-hiding
        EXPECT_EQ(box->superview(), view);
        EXPECT_TRUE(ui::Touches::tap(button));
        afterFade();
        EXPECT_EQ(box->superview(), nullptr);
    });
}

TEST_F(HUDAlertTest, CloseButtonSendsTheActionOnlyWithBothTargetAndAction) {
    testsupport::inFreshProcess([&] {
        useCloseButtonPicture();
        // The int is never read. It serves only as an owned object whose lifetime stands for the
        // target's.
        auto target = std::make_shared<int>(0);
        int sent = 0;
        ui::Control::Action action = [&](ui::Control&) { ++sent; };
        struct Case {
            std::shared_ptr<void> target;
            ui::Control::Action action;
            bool sends;
        } cases[] = {
            {target, action, true},
            {target, nullptr, false},
            {nullptr, action, false},
            {nullptr, nullptr, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (c.target != nullptr) << " " << static_cast<bool>(c.action));
            sent = 0;
            // The tap sends the action and closes the box only when both a target and an action
            // are given. Otherwise the box stays until the hide just after.
            auto box = HUD::showAlertWithTitle("t", "x", c.target, c.action);
            EXPECT_TRUE(ui::Touches::tap(closeButton(box)));
            afterFade();
            EXPECT_EQ(sent, c.sends ? 1 : 0);
            EXPECT_EQ(box->superview() == nullptr, !c.sends);
            HUD::hideUIBlockingIndicator();
            afterFade();
            EXPECT_EQ(box->superview(), nullptr);
        }

        // The button does not keep its target: once the target is gone a tap sends nothing.
        auto shortLived = std::make_shared<int>(0);
        auto box = HUD::showAlertWithTitle("t", "x", shortLived, action);
        // Once the last owner is gone, the tap finds no target and sends nothing.
        shortLived.reset();
        sent = 0;
        ui::Touches::tap(closeButton(box));
        EXPECT_EQ(sent, 0);
    });
}
