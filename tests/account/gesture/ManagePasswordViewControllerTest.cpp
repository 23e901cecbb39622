/*
 * Drives the password management screen, made from the Account storyboard on its own navigation
 * stack, with kUser signed in. Its table has a modify-password row and a lock-switch row. It adds
 * a section with modify-gesture and forgotten-gesture rows only while PasswordAccount reports the
 * lock on for kUser. Tests change the stored state behind a pushed screen and pop back, to check
 * that the screen reads the state again. They also tap each row to see which screen it pushes or
 * presents.
 */
#include "account/gesture/ManagePasswordViewController.h"

#include <gtest/gtest.h>

#include "account/gesture/ForgetGestureViewController.h"
#include "account/gesture/GestureSettingViewController.h"
#include "account/gesture/PasswordAccount.h"
#include "account/passport/XSModifyPasswordViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/vendor/AnalyticsClient.h"
#include "tests/account/gesture/GestureFixture.h"

namespace {

class ManagePasswordViewControllerTest : public gesturetest::GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        setOwner(kUser);
    }

    // The screen as the storyboard makes it, on a stack of its own.
    void show() {
        // The screen is made by the storyboard rather than constructed, so the cells and the
        // switch checked below come from it.
        manage = std::dynamic_pointer_cast<ManagePasswordViewController>(
            ui::Storyboard::storyboardWithName("Account")->instantiateViewControllerWithIdentifier("ManagePasswordViewController"));
        ASSERT_TRUE(manage);
        stack = std::make_shared<ui::NavigationController>(manage);
        window->setRootViewController(stack);
        settle();
    }

    // Stores the pattern and turns the flag on, which is the state a finished set-up leaves
    // behind.
    void lockOn(const std::string& pattern) {
        ASSERT_TRUE(PasswordAccount::setPassword(pattern, kUser));
        PasswordAccount::needPasswordIsOn(true, kUser);
    }

    std::shared_ptr<GestureSettingViewController> topSetting() const {
        return std::dynamic_pointer_cast<GestureSettingViewController>(stack->topViewController());
    }

    void back() {
        // Pops everything above manage, so the screen reappears and reads the stored state again.
        stack->popToViewController(manage, false);
        settle();
    }

    std::shared_ptr<ManagePasswordViewController> manage;
    std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(ManagePasswordViewControllerTest, TheGestureRowsShowOnlyWhileTheLockIsOn) {
    show();
    EXPECT_EQ(manage->title(), "密码管理");
    EXPECT_FALSE(manage->gestureSwitch->isOn());
    ASSERT_EQ(manage->tableViewMain->numberOfSections(), 2);
    EXPECT_EQ(manage->tableViewMain->cellForRowAtIndexPath({0, 0}), manage->modifyPasswordCell);
    EXPECT_EQ(manage->tableViewMain->cellForRowAtIndexPath({1, 0}), manage->gestureSwitchCell);
    // The second section's header is a 10-point clear strip.
    EXPECT_EQ(manage->tableViewMain->rectForHeaderInSection(1).height(), 10);
    EXPECT_EQ(manage->tableViewMain->headerViewForSection(1)->backgroundColor(), ui::Color::clearColor());

    // The state is read again at every appearance.
    stack->pushViewController(std::make_shared<ui::ViewController>(), false);
    // The lock is switched on while another screen covers this one, so only a fresh read on
    // reappearing can show it.
    lockOn("0367");
    back();
    EXPECT_TRUE(manage->gestureSwitch->isOn());
    ASSERT_EQ(manage->tableViewMain->numberOfSections(), 3);
    EXPECT_EQ(manage->tableViewMain->numberOfRowsInSection(2), 2);
    EXPECT_EQ(manage->tableViewMain->cellForRowAtIndexPath({2, 0}), manage->modifyGestureCell);
    EXPECT_EQ(manage->tableViewMain->cellForRowAtIndexPath({2, 1}), manage->fogetGestureCell);
}

TEST_F(ManagePasswordViewControllerTest, TheSwitchAsksForANewPatternOrTheOldOneAndShowsTheStoredStateAgain) {
    show();
    ASSERT_TRUE(ui::Touches::tap(manage->gestureSwitch));
    auto setting = topSetting();
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->style, GestureView::kStyleInitialization);
    // Left without a set-up: the switch is off again.
    back();
    // Leaving the set-up unfinished leaves the switch off, because the switch shows the stored
    // flag and not the tap.
    EXPECT_FALSE(manage->gestureSwitch->isOn());
    EXPECT_EQ(manage->tableViewMain->numberOfSections(), 2);

    stack->pushViewController(std::make_shared<ui::ViewController>(), false);
    lockOn("0367");
    back();
    ASSERT_TRUE(ui::Touches::tap(manage->gestureSwitch));
    setting = topSetting();
    ASSERT_TRUE(setting);
    // With the lock on, tapping the switch asks for the old pattern with isClose true, which is
    // the switch-off path.
    EXPECT_EQ(setting->style, GestureView::kStyleReset);
    EXPECT_TRUE(setting->isClose);
    back();
    EXPECT_TRUE(manage->gestureSwitch->isOn());

    // Confirmed with the old pattern, the lock goes off and the screen shows it.
    ASSERT_TRUE(ui::Touches::tap(manage->gestureSwitch));
    draw(topSetting()->pad().gestureView, "0367");
    settle();
    EXPECT_EQ(stack->topViewController(), manage);
    EXPECT_FALSE(manage->gestureSwitch->isOn());
    EXPECT_EQ(manage->tableViewMain->numberOfSections(), 2);
}

TEST_F(ManagePasswordViewControllerTest, EachRowOpensItsScreen) {
    lockOn("0367");
    show();
    auto& analytics = vendor::AnalyticsClient::shared();
    std::vector<std::string> presentedAtEvent;
    // The sink runs as an event is logged and records whether the modify-password screen is
    // presented yet. "not yet" shows the event is logged before presenting.
    analytics.setLogSink([&](const std::string&) {
        presentedAtEvent.push_back(stack->presentedViewController() ? "presented" : "not yet");
    });

    ASSERT_TRUE(ui::Touches::tap(manage->modifyPasswordCell));
    settle();
    EXPECT_EQ(analytics.events(), std::vector<std::string>{"xiugaimima"});
    EXPECT_EQ(presentedAtEvent, std::vector<std::string>{"not yet"});
    // The modify-password screen is presented in a navigation controller of its own, and the
    // tapped row is deselected.
    const auto presented = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<XSModifyPasswordViewController>(presented->topViewController()));
    EXPECT_FALSE(manage->tableViewMain->indexPathForSelectedRow());
    stack->dismissViewControllerAnimated(false);
    settle();

    // The switch's own row does nothing.
    ui::Touches::tap(manage->gestureSwitchCell);
    settle();
    EXPECT_EQ(stack->topViewController(), manage);
    EXPECT_TRUE(manage->gestureSwitch->isOn());

    // The modify-gesture row pushes the reset style with isClose false and hides the bottom bar.
    ASSERT_TRUE(ui::Touches::tap(manage->modifyGestureCell));
    settle();
    const auto setting = topSetting();
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->style, GestureView::kStyleReset);
    EXPECT_FALSE(setting->isClose);
    EXPECT_TRUE(setting->hidesBottomBarWhenPushed);
    back();

    ASSERT_TRUE(ui::Touches::tap(manage->fogetGestureCell));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ForgetGestureViewController>(stack->topViewController()));
    // Only the modify-password row logs an event; the later taps leave the count at one.
    EXPECT_EQ(analytics.events().size(), 1u);
}

}  // namespace
