/*
 * Drives the gesture set-up screen through its three jobs: drawing a new pattern twice, checking
 * the old pattern before a change, and checking it before switching the lock off. Each test pushes
 * the screen onto a navigation stack above a plain controller and draws on its pad. It then reads
 * the outcome from the hint labels, from the pattern and lock flag kept by PasswordAccount, from
 * the toasts and alerts the fixture captures, and from which controller ends on top. kUser is
 * signed in before every test, so stored patterns belong to that name unless a test removes it.
 */
#include "account/gesture/GestureSettingViewController.h"

#include <gtest/gtest.h>

#include "account/gesture/ForgetGestureViewController.h"
#include "account/gesture/GestureTryLimit.h"
#include "account/gesture/ManagePasswordViewController.h"
#include "account/gesture/PasswordAccount.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "tests/account/gesture/GestureFixture.h"

namespace {

class GestureSettingViewControllerTest : public gesturetest::GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        setOwner(kUser);
        // below is the stack's root, so comparing topViewController against it tells that the
        // screen popped itself once it finished or was abandoned.
        below = std::make_shared<ui::ViewController>();
        stack = std::make_shared<ui::NavigationController>(below);
        window->setRootViewController(stack);
        settle();
    }

    // style and isClose are set before the push and settle runs after it, so the screen has both
    // values by the time it appears. isClose defaults to false, which is the change-pattern path
    // rather than the switch-off path.
    std::shared_ptr<GestureSettingViewController> push(std::int64_t style, bool isClose = false) {
        auto setting = std::make_shared<GestureSettingViewController>();
        setting->style = style;
        setting->isClose = isClose;
        stack->pushViewController(setting, false);
        settle();
        return setting;
    }

    // The hint after drawing the pattern.
    std::string hintAfter(const std::shared_ptr<GestureSettingViewController>& setting, const std::string& pattern) {
        // The hint is read after settle, because the screen may update its labels only after the
        // pad has reported the drawing.
        draw(setting->pad().gestureView, pattern);
        settle();
        return setting->hintLabel->text();
    }

    std::shared_ptr<ui::ViewController> below;
    std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(GestureSettingViewControllerTest, ANewPatternIsDrawnTwiceThenKeptAndTheLockSwitchedOn) {
    auto setting = push(GestureView::kStyleInitialization);
    EXPECT_EQ(setting->title(), "设置手势密码");
    EXPECT_EQ(setting->hintLabel->text(), "请设置手势密码");
    EXPECT_TRUE(setting->forgetButton->isHidden());
    EXPECT_TRUE(setting->lineView->isHidden());

    // Three points are too few, so "012" is rejected; "0125", with four points, is taken as the
    // first entry.
    EXPECT_EQ(hintAfter(setting, "012"), "至少连接4个点，请重新输入");
    EXPECT_EQ(hintAfter(setting, "0125"), "再次输入以确认");
    // A repeat that differs from the first entry in its last point is a mismatch, and the mismatch
    // throws the first entry away.
    EXPECT_EQ(hintAfter(setting, "0124"), "两次密码不一致，请重新设置");
    // After a mismatch the next entry is a first entry again.
    EXPECT_EQ(hintAfter(setting, "0124"), "再次输入以确认");
    // Nothing is stored until a repeat matches; at this point "0124" has been drawn only once
    // since the mismatch.
    EXPECT_EQ(PasswordAccount::password(kUser), std::nullopt);
    draw(setting->pad().gestureView, "0124");
    settle();

    // A matching repeat stores the pattern, switches the lock on, shows one success toast and pops
    // back to below.
    EXPECT_EQ(PasswordAccount::password(kUser), "0124");
    EXPECT_TRUE(PasswordAccount::isOnWithNeedPassword(kUser));
    EXPECT_EQ(toasts(), std::vector<std::string>{"手势密码设置成功"});
    EXPECT_EQ(stack->topViewController(), below);
}

// A set-up pops straight back to the management screen even when another controller sits between
// them.
TEST_F(GestureSettingViewControllerTest, ASetUpEndsOnThePasswordManagementScreenWhenItIsBelow) {
    auto manage = std::make_shared<ManagePasswordViewController>();
    stack->pushViewController(manage, false);
    stack->pushViewController(std::make_shared<ui::ViewController>(), false);
    auto setting = push(GestureView::kStyleInitialization);
    draw(setting->pad().gestureView, "4036");
    draw(setting->pad().gestureView, "4036");
    settle();
    EXPECT_EQ(stack->topViewController(), manage);
    // Three sections mean the gesture rows are shown, which the management screen does only while
    // the lock is on.
    EXPECT_EQ(manage->tableViewMain->numberOfSections(), 3);
    EXPECT_TRUE(manage->gestureSwitch->isOn());
}

TEST_F(GestureSettingViewControllerTest, TheOldPatternSwitchesTheLockOffOrLeadsToANewOne) {
    ASSERT_TRUE(PasswordAccount::setPassword("8745", kUser));
    // The lock is switched on so that the reset style has an old pattern to check against.
    PasswordAccount::needPasswordIsOn(true, kUser);

    // Leading on to a new pattern: the screen stays and turns to a set-up.
    auto change = push(GestureView::kStyleReset, false);
    EXPECT_EQ(change->hintLabel->text(), "请输入原手势密码");
    EXPECT_FALSE(change->forgetButton->isHidden());
    draw(change->pad().gestureView, "2103");
    // A wrong old pattern is reported on the separate error label, which counts the tries left
    // after the first of six is spent.
    EXPECT_EQ(change->errorHintLabel->text(), "密码错误，您还可以输入5次");
    EXPECT_FALSE(change->errorHintLabel->isHidden());
    // With isClose false, the right old pattern keeps the screen on the stack and turns it into a
    // set-up. The pad is restyled, the error hint is hidden and the try count is back to six.
    draw(change->pad().gestureView, "8745");
    settle();
    EXPECT_EQ(stack->topViewController(), change);
    EXPECT_EQ(change->style, GestureView::kStyleInitialization);
    EXPECT_EQ(change->pad().gestureView->style(), GestureView::kStyleInitialization);
    EXPECT_EQ(change->hintLabel->text(), "请设置手势密码");
    EXPECT_TRUE(change->errorHintLabel->isHidden());
    EXPECT_EQ(change->tryNumber(), 6);
    draw(change->pad().gestureView, "1254");
    draw(change->pad().gestureView, "1254");
    settle();
    EXPECT_EQ(PasswordAccount::password(kUser), "1254");
    EXPECT_EQ(stack->topViewController(), below);

    // Switching off: the right old pattern deletes it and turns the lock off.
    auto close = push(GestureView::kStyleReset, true);
    draw(close->pad().gestureView, "1254");
    settle();
    EXPECT_EQ(PasswordAccount::password(kUser), "0");
    EXPECT_FALSE(PasswordAccount::isOnWithNeedPassword(kUser));
    EXPECT_EQ(stack->topViewController(), below);
}

TEST_F(GestureSettingViewControllerTest, UsedUpTriesBringTheAlertWhoseButtonsLeaveOrRecover) {
    ASSERT_TRUE(PasswordAccount::setPassword("8745", kUser));
    auto setting = push(GestureView::kStyleReset, true);
    // Five wrong drawings count the error label down from 5 to 1 with no alert. The sixth raises
    // the tries alert, tagged kTriesAlertTag.
    for (int left = 5; left >= 1; --left) {
        draw(setting->pad().gestureView, "2103");
        EXPECT_EQ(setting->errorHintLabel->text(), "密码错误，您还可以输入" + std::to_string(left) + "次");
        EXPECT_EQ(alertMessage(), std::nullopt);
    }
    draw(setting->pad().gestureView, "2103");
    EXPECT_EQ(alertMessage(), "手势密码错误次数过多，您可以选择忘记手势密码来验证");
    EXPECT_EQ(ui::AlertView::visibleAlerts().back()->tag, GestureSettingViewController::kTriesAlertTag);
    // Button 1 pushes the forgotten-gesture screen on the same stack; popping it returns to this
    // screen with its tries still spent.
    tapAlertButton(1);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ForgetGestureViewController>(stack->topViewController()));
    stack->popViewControllerAnimated(false);
    settle();

    // The right pattern no longer passes, and the alert comes again; "取消" leaves.
    draw(setting->pad().gestureView, "8745");
    EXPECT_EQ(PasswordAccount::password(kUser), "8745");
    EXPECT_EQ(alertMessage(), "手势密码错误次数过多，您可以选择忘记手势密码来验证");
    tapAlertButton(0);
    settle();
    EXPECT_EQ(stack->topViewController(), below);
}

TEST_F(GestureSettingViewControllerTest, BackAsksFirstAndOnlyConfirmedLeaves) {
    auto setting = push(GestureView::kStyleInitialization);
    // Back does not leave at once: it raises a confirmation tagged kBackAlertTag, whose button 0
    // keeps the screen and whose button 1 pops it.
    setting->didPressBack();
    EXPECT_EQ(alertMessage(), "确定放弃设置手势密码？");
    EXPECT_EQ(ui::AlertView::visibleAlerts().back()->tag, GestureSettingViewController::kBackAlertTag);
    tapAlertButton(0);
    settle();
    EXPECT_EQ(stack->topViewController(), setting);
    setting->didPressBack();
    tapAlertButton(1);
    settle();
    EXPECT_EQ(stack->topViewController(), below);
}

TEST_F(GestureSettingViewControllerTest, EveryAppearanceBuildsOnePadInPlaceOfTheLast) {
    auto setting = push(GestureView::kStyleInitialization);
    const auto first = setting->pad().gestureView;
    // Covering the screen and uncovering it makes the screen build a new pad. The old GestureView
    // is taken out of the view tree and exactly one remains among the subviews.
    stack->pushViewController(std::make_shared<ui::ViewController>(), false);
    stack->popViewControllerAnimated(false);
    settle();
    ASSERT_NE(setting->pad().gestureView, first);
    EXPECT_EQ(first->superview(), nullptr);
    int pads = 0;
    for (const auto& view : setting->view()->subviews()) pads += std::dynamic_pointer_cast<GestureView>(view) ? 1 : 0;
    EXPECT_EQ(pads, 1);
    // Each entry is counted once: two drawings make a set-up.
    draw(setting->pad().gestureView, "0148");
    draw(setting->pad().gestureView, "0148");
    EXPECT_EQ(PasswordAccount::password(kUser), "0148");
}

TEST_F(GestureSettingViewControllerTest, WithoutAnOwnerNothingIsKeptAndTheScreenSaysSo) {
    // With no USERNAME the save fails. A failure toast is shown, the screen stays on top, no lock
    // is switched on for the empty name, and the hint returns to the first-entry prompt.
    core::UserDefaults::standard().removeObjectForKey("USERNAME");
    auto setting = push(GestureView::kStyleInitialization);
    draw(setting->pad().gestureView, "0148");
    draw(setting->pad().gestureView, "0148");
    settle();
    EXPECT_EQ(toasts(), std::vector<std::string>{"手势密码保存失败，请重新设置"});
    EXPECT_EQ(stack->topViewController(), setting);
    EXPECT_FALSE(PasswordAccount::isOnWithNeedPassword(""));
    EXPECT_EQ(setting->hintLabel->text(), "请设置手势密码");
}

TEST_F(GestureSettingViewControllerTest, TheHomePageFindsTheSetUpScreenByName) {
    // A screen made from the storyboard named after it starts in the initialization style without
    // anyone setting style.
    const auto board = ui::Storyboard::storyboardWithName("GestureSettingViewController");
    ASSERT_TRUE(board);
    auto setting = std::dynamic_pointer_cast<GestureSettingViewController>(
        board->instantiateViewControllerWithIdentifier("GestureSettingViewController"));
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->style, GestureView::kStyleInitialization);
    EXPECT_EQ(setting->nibName(), "GestureSettingViewController");
}

}  // namespace
