#include "account/gesture/GestureInputViewController.h"

#include <gtest/gtest.h>

#include "account/gesture/ForgetGestureViewController.h"
#include "account/gesture/GestureTryLimit.h"
#include "account/gesture/PasswordAccount.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/gesture/GestureFixture.h"

namespace {

class Unlocked : public GestureInputDelegate {
public:
    int calls = 0;
    void inputGestureFinished() override { ++calls; }
};

class GestureInputViewControllerTest : public gesturetest::GestureTest {
protected:
    // The check screen presented in a navigation controller of its own, as a presenter shows it.
    void present() {
        check = std::make_shared<GestureInputViewController>();
        check->delegate = unlocked;
        stack = std::make_shared<ui::NavigationController>(check);
        window->rootViewController()->presentViewController(stack, false);
        settle();
    }

    bool stillShown() const { return window->rootViewController()->presentedViewController() != nullptr; }

    std::shared_ptr<Unlocked> unlocked = std::make_shared<Unlocked>();
    std::shared_ptr<GestureInputViewController> check;
    std::shared_ptr<ui::NavigationController> stack;
};

constexpr const char* kTooMany = "手势密码错误次数过多，您可以选择忘记手势密码来验证";

TEST_F(GestureInputViewControllerTest, TheLockAnswersEachDrawingByWhatIsStoredAndTheTriesUsed) {
    struct Case {
        const char* name;
        std::optional<std::string> owner;   // "USERNAME"; nothing when signed out
        std::optional<std::string> stored;  // the owner's pattern
        int triesUsed;
        std::string drawing;
        // Outcome.
        bool accepted;                      // dismissed and the delegate told
        std::optional<std::string> hint;    // the wrong-pattern hint, when shown
        bool alert;                         // the too-many-tries alert
        std::int64_t triesLeft;
    };
    const Case cases[] = {
        {"right pattern", kUser, "01258", 0, "01258", true, std::nullopt, false, 6},
        {"right pattern after wrong ones gives the tries back", kUser, "01258", 4, "01258", true, std::nullopt, false, 6},
        {"first wrong pattern", kUser, "01258", 0, "0125", false, "密码错误，您还可以输入5次", false, 5},
        {"fifth wrong pattern", kUser, "01258", 4, "3678", false, "密码错误，您还可以输入1次", false, 1},
        {"sixth wrong pattern", kUser, "01258", 5, "3678", false, std::nullopt, true, 0},
        {"seventh wrong pattern", kUser, "01258", 6, "3678", false, std::nullopt, true, -1},
        {"right pattern with no try left", kUser, "01258", 6, "01258", false, std::nullopt, true, -1},
        {"deleted pattern against point 0", kUser, "0", 0, "0", false, "密码错误，您还可以输入5次", false, 5},
        {"no pattern ever set", kUser, std::nullopt, 0, "0", false, "密码错误，您还可以输入5次", false, 5},
        {"signed out", std::nullopt, std::nullopt, 0, "01258", false, "密码错误，您还可以输入5次", false, 5},
        {"signed out with a pattern under the empty name", "", std::nullopt, 0, "01258", false,
         "密码错误，您还可以输入5次", false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& defaults = core::UserDefaults::standard();
        defaults.removeObjectForKey("USERNAME");
        if (c.owner) setOwner(*c.owner);
        // Someone else's pattern, so that the empty owner would find one if it looked.
        defaults.setObject("01258", "+kPassword");
        const std::string owner = c.owner.value_or("");
        if (c.stored) {
            ASSERT_TRUE(PasswordAccount::setPassword(*c.stored, owner));
        }
        GestureTryLimit::restore(owner);
        for (int i = 0; i < c.triesUsed; ++i) GestureTryLimit::spendTry(owner);
        unlocked->calls = 0;
        present();

        draw(check->pad().gestureView, c.drawing);
        settle();

        EXPECT_EQ(unlocked->calls, c.accepted ? 1 : 0);
        EXPECT_EQ(stillShown(), !c.accepted);
        EXPECT_EQ(check->hintLabel->isHidden(), !c.hint.has_value() && !c.alert);
        if (c.hint) {
            EXPECT_EQ(check->hintLabel->text(), *c.hint);
        }
        EXPECT_EQ(alertMessage(), c.alert ? std::optional<std::string>(kTooMany) : std::nullopt);
        EXPECT_EQ(GestureTryLimit::triesLeft(owner), c.triesLeft);

        // Clean slate for the next row; the alert's "取消" closes the screen as its back button does.
        if (c.alert) {
            tapAlertButton(0);
        } else if (stillShown()) {
            check->didPressBack();
        }
        settle();
        EXPECT_FALSE(stillShown());
        if (c.stored) PasswordAccount::deletePassword(owner);
    }
}

TEST_F(GestureInputViewControllerTest, TheTriesAreCountedPerUserAcrossScreens) {
    setOwner(kUser);
    ASSERT_TRUE(PasswordAccount::setPassword("01258", kUser));
    present();
    for (int i = 0; i < 5; ++i) draw(check->pad().gestureView, "3678");
    EXPECT_EQ(check->hintLabel->text(), "密码错误，您还可以输入1次");
    check->didPressBack();
    settle();

    // A new screen gives no new tries; another user has all of theirs.
    present();
    EXPECT_EQ(check->tryNumber(), 1);
    EXPECT_EQ(GestureTryLimit::triesLeft("someone else"), 6);
    draw(check->pad().gestureView, "3678");
    EXPECT_EQ(alertMessage(), kTooMany);

    // The alert's other button leads to the forgotten gesture, on the screen's own stack.
    tapAlertButton(1);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ForgetGestureViewController>(stack->topViewController()));
}

TEST_F(GestureInputViewControllerTest, TheScreenShowsItsOwnerAndSetsNoCountOfItsOwn) {
    setOwner(kUser);
    present();
    EXPECT_EQ(check->title(), "手势密码");
    EXPECT_EQ(check->userNameLabel->text(), kUser);
    EXPECT_EQ(check->pad().gestureView->style(), GestureView::kStyleVerification);
    // The forgot button stays in front of the pad.
    EXPECT_EQ(check->view()->subviews().back(), check->forgetBtn);
    EXPECT_EQ(check->navigationItem().leftBarButtonItem()->customView(), check->backBtn);
}

}  // namespace
