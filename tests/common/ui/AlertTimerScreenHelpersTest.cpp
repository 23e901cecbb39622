// System alerts, block timers and the screen and layout helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/ui/NSTimerBlocks.h"
#include "common/ui/UIAlertViewBlocks.h"
#include "common/ui/UIHelpers.h"
#include "common/ui/UtilityFunc.h"
#include "platform/core/Localization.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touches.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Moves the manual test clock on, which fires the timers and delayed calls that fall due within
// that span.
void advance(double seconds) { testsupport::manualClock().advance(seconds); }

// Replaces only the system version, keeping every other fact about the current device.
void useSystemVersion(const std::string& version) {
    auto facts = device::DeviceInfo::current();
    facts.systemVersion = version;
    device::DeviceInfo::setCurrent(facts);
}

// Searches the subviews depth-first and returns the first button with that current title, or
// nullptr if there is none.
std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& view, const std::string& title) {
    for (const auto& sub : view->subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(sub); button && button->currentTitle() == title) {
            return button;
        }
        if (auto found = buttonTitled(sub, title)) return found;
    }
    return nullptr;
}

// The user taps the alert's button of that title.
void tapAlertButton(const std::shared_ptr<ui::AlertView>& alert, const std::string& title) {
    // Lays the alert out first so that its button views are in place for the search.
    alert->layoutIfNeeded();
    auto button = buttonTitled(alert, title);
    ASSERT_NE(button, nullptr) << title;
    ASSERT_TRUE(ui::Touches::tap(button));
}

class AlertTest : public ::testing::Test {
protected:
    // Each test gets a visible key window with a root screen, so shown alerts have somewhere to
    // appear.
    void SetUp() override {
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
    }

    std::shared_ptr<ui::Window> window;
    std::vector<std::string> ran;
    // Returns a block that appends its label to ran, so a test can see which blocks ran and in
    // what order.
    std::function<void()> record(std::string what) {
        return [this, what] { ran.push_back(what); };
    }
};

}  // namespace

TEST_F(AlertTest, OneButtonAlertsHaveTheGivenOrTheLocalisedOkButtonAndNoDelegate) {
    // The three alerts all stay visible at once; an alert given only a title falls back to the
    // localised "OK" and an empty message.
    auto full = UIHelpers::showAlertWithTitle("提示", "余额不足", "知道了");
    auto titled = UIHelpers::showAlertWithTitle("提示");
    auto messaged = UIHelpers::showAlertWithTitle("提示", "已发送");
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 3u);
    EXPECT_EQ(full->message, "余额不足");
    EXPECT_EQ(full->numberOfButtons(), 1);
    EXPECT_EQ(full->buttonTitleAtIndex(0), "知道了");
    EXPECT_EQ(titled->message, "");
    EXPECT_EQ(titled->buttonTitleAtIndex(0), core::Localization::localizedString("OK"));
    EXPECT_EQ(messaged->message, "已发送");
    EXPECT_EQ(full->delegate.lock(), nullptr);
}

TEST_F(AlertTest, TheLeftAndRightButtonsRunTheirBlocksOnce) {
    auto alert = UIAlertViewBlocks::displayAlertWithTitle("退出", "确定退出？", "取消", record("left"), "确定",
                                                          record("right"));
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    tapAlertButton(alert, "确定");
    EXPECT_EQ(ran, (std::vector<std::string>{"right"}));

    // Nothing is kept after the dismissal.
    alert->show();
    tapAlertButton(alert, "取消");
    EXPECT_EQ(ran, (std::vector<std::string>{"right"}));

    // An empty right block does not stop the left one from running.
    auto other = UIAlertViewBlocks::displayAlertWithTitle("退出", "", "取消", record("left"), "确定", {});
    tapAlertButton(other, "取消");
    EXPECT_EQ(ran, (std::vector<std::string>{"right", "left"}));
}

TEST_F(AlertTest, TheCompletionRunsForAnyIndexAndReplacesTheButtonBlocks) {
    auto alert = UIAlertViewBlocks::initWithTitle("升级", "有新版本", "以后", record("left"), "升级", record("right"));
    std::vector<int> indexes;
    // Once a completion is set, tapping a button passes its index to the completion and runs
    // neither button block.
    UIAlertViewBlocks::showAlertViewWithCompleteBlock(alert, [&](int index) { indexes.push_back(index); });
    EXPECT_TRUE(alert->isVisible());
    tapAlertButton(alert, "以后");
    EXPECT_EQ(indexes, (std::vector<int>{0}));
    EXPECT_TRUE(ran.empty());

    auto third = UIAlertViewBlocks::initWithTitle("分享", "", "取消", record("left"), "微信", record("right"));
    third->addButtonWithTitle("短信");
    third->show();
    // Index 2 is the extra button, which has no block, so nothing runs until a completion is set;
    // after that the same index reaches the completion.
    third->dismissWithClickedButtonIndex(2, false);
    EXPECT_TRUE(ran.empty());
    UIAlertViewBlocks::showAlertViewWithCompleteBlock(third, [&](int index) { indexes.push_back(index); });
    third->dismissWithClickedButtonIndex(2, false);
    EXPECT_EQ(indexes, (std::vector<int>{0, 2}));
}

TEST_F(AlertTest, AnAlertWithoutBlocksReportsToNobodyAndABlockMayLetTheAlertGo) {
    // With no blocks and no second title the alert has a single button and no dismissedHandler.
    auto plain = UIAlertViewBlocks::initWithTitle("提示", "", "好", {}, std::nullopt, {});
    EXPECT_FALSE(plain->dismissedHandler);
    EXPECT_EQ(plain->numberOfButtons(), 1);

    std::weak_ptr<ui::AlertView> weak;
    {
        // The block holds the only strong pointer to the alert through a shared cell and resets it
        // on dismissal; the expired weak pointer shows that nothing else keeps the dismissed alert
        // alive.
        auto held = std::make_shared<std::shared_ptr<ui::AlertView>>();
        *held = UIAlertViewBlocks::displayAlertWithTitle("提示", "", "取消", [held] { held->reset(); }, "好", {});
        weak = *held;
        (*held)->dismissWithClickedButtonIndex(0, false);
    }
    EXPECT_TRUE(weak.expired());
}

TEST(NSTimerBlocks, AScheduledTimerRunsItsBlockAtEachFiringUntilStopped) {
    int fired = 0;
    // A repeating one-second timer fires three times in three seconds and never again after
    // invalidate.
    auto timer = NSTimerBlocks::scheduledTimerWithTimeInterval(1.0, [&] { ++fired; }, true);
    advance(3.0);
    EXPECT_EQ(fired, 3);
    timer->invalidate();
    advance(3.0);
    EXPECT_EQ(fired, 3);

    int once = 0;
    // A non-repeating timer fires once, even across four of its intervals.
    NSTimerBlocks::scheduledTimerWithTimeInterval(0.5, [&] { ++once; }, false);
    advance(2.0);
    EXPECT_EQ(once, 1);
}

TEST(NSTimerBlocks, AnUnscheduledTimerWaitsUntilItIsStarted) {
    int fired = 0;
    // The timer is created unscheduled, so the first two seconds count for nothing; it fires twice
    // only after schedule.
    auto timer = NSTimerBlocks::timerWithTimeInterval(1.0, [&] { ++fired; }, true);
    advance(2.0);
    EXPECT_EQ(fired, 0);
    timer->schedule();
    advance(2.0);
    EXPECT_EQ(fired, 2);
    timer->invalidate();
}

TEST(NSTimerBlocks, ATimerHoldingItsScreenWeaklyLetsTheScreenGo) {
    auto screen = std::make_shared<ui::ViewController>();
    std::weak_ptr<ui::ViewController> weak = screen;
    int reached = 0;
    // The block captures only a weak pointer, so the timer does not keep the screen alive; after
    // the reset the timer still fires, but it counts nothing.
    auto timer = NSTimerBlocks::scheduledTimerWithTimeInterval(1.0, [weak, &reached] {
        if (weak.lock()) ++reached;
    }, true);
    advance(1.0);
    screen.reset();
    EXPECT_TRUE(weak.expired());
    advance(2.0);
    EXPECT_EQ(reached, 1);
    timer->invalidate();
}

TEST(UtilityFunc, ScreenTestsKeepTheirFirstMeasurement) {
    // Each check keeps the result of its first call: is4InchScreen stays true after the resize,
    // and is47InchScreen, first measured at 375 by 667, stays true at 414 by 736.
    ui::Screen::mainScreen().setSize({320, 568});
    EXPECT_TRUE(UtilityFunc::is4InchScreen());
    ui::Screen::mainScreen().setSize({375, 667});
    EXPECT_TRUE(UtilityFunc::is4InchScreen());
    EXPECT_TRUE(UtilityFunc::is47InchScreen());
    ui::Screen::mainScreen().setSize({414, 736});
    EXPECT_TRUE(UtilityFunc::is47InchScreen());
    EXPECT_TRUE(UtilityFunc::is55InchScreen());
}

TEST(UtilityFunc, ALabelShrinksDownToTheSmallestFontSize) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::systemFontOfSize(15));
    // The minimum scale factor is the smallest size divided by the font size, here 8 / 15.
    UtilityFunc::label(label, 8, 1);
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth);
    EXPECT_DOUBLE_EQ(label->minimumScaleFactor, 8.0 / 15.0);

    auto sizeless = std::make_shared<ui::Label>();
    // A zero font size gives a factor of 0 instead of a division by zero, and a null label is
    // ignored.
    sizeless->setFont(ui::Font::systemFontOfSize(0));
    UtilityFunc::label(sizeless, 8, 2);
    EXPECT_EQ(sizeless->minimumScaleFactor, 0);
    UtilityFunc::label(nullptr, 8, 1);
}

TEST(UtilityFunc, InsetsMakeRoomForTheBarsAndTheContentMovesUp) {
    // On 12.0 with a 20-point status bar and both bars on, the top inset grows by 64 (5 to 69, 6
    // to 70) and the bottom by 49 (2 to 51); the offset moves up by the same 64, from 10 to -54.
    useSystemVersion("12.0");
    ASSERT_EQ(ui::Application::sharedApplication().statusBarFrame().height(), 20);
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 568});
    scroll->contentInset = {5, 1, 2, 3};
    scroll->scrollIndicatorInsets = {6, 1, 2, 3};
    scroll->setContentOffset({4, 10});
    UtilityFunc::resetScrlView(scroll, true, true);
    EXPECT_EQ(scroll->contentInset, (ui::EdgeInsets{69, 1, 51, 3}));
    EXPECT_EQ(scroll->scrollIndicatorInsets, (ui::EdgeInsets{70, 1, 51, 3}));
    EXPECT_EQ(scroll->contentOffset(), (ui::Point{4, -54}));

    auto plain = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 568});
    // With both bars off, the arguments 1 and 2 still shift the tops, to 40 for the content and 60
    // for the indicators, and the offset moves up by 40.
    UtilityFunc::resetScrlView(plain, false, false, 1, 2);
    EXPECT_EQ(plain->contentInset, (ui::EdgeInsets{40, 0, 0, 0}));
    EXPECT_EQ(plain->scrollIndicatorInsets, (ui::EdgeInsets{60, 0, 0, 0}));
    EXPECT_EQ(plain->contentOffset(), (ui::Point{0, -40}));

    // Under 6.1 both tops come out at 64 for these arguments; a null scroll view is then ignored.
    useSystemVersion("6.1");
    auto old = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 568});
    UtilityFunc::resetScrlView(old, true, false, 1, 2);
    EXPECT_EQ(old->contentInset, (ui::EdgeInsets{64, 0, 0, 0}));
    EXPECT_EQ(old->scrollIndicatorInsets, (ui::EdgeInsets{64, 0, 0, 0}));
    UtilityFunc::resetScrlView(nullptr, true, true);
}

TEST(UtilityFunc, CancellingEndsEveryPendingCallAndObservationOfTheTargetOnly) {
    auto screen = std::make_shared<ui::ViewController>();
    auto other = std::make_shared<ui::ViewController>();
    auto& loop = core::RunLoop::main();
    auto& center = core::NotificationCenter::defaultCenter();
    std::vector<std::string> ran;
    // Made the ordinary way, each with its target: the clean-up needs no registration of its own.
    loop.postDelayed(1.0, [&] { ran.push_back("call"); }, screen.get());
    loop.postDelayed(5.0, [&] { ran.push_back("later call"); }, screen.get());
    loop.postDelayed(1.0, [&] { ran.push_back("other call"); }, other.get());
    loop.postDelayed(1.0, [&] { ran.push_back("untargeted call"); });
    const core::Observation note =
        center.addObserver("QZLogout", nullptr, [&](const core::Notification&) { ran.push_back("note"); }, screen.get());
    const core::Observation otherNote = center.addObserver(
        "QZLogout", nullptr, [&](const core::Notification&) { ran.push_back("other note"); }, other.get());
    center.post("QZLogout");
    EXPECT_EQ(ran, (std::vector<std::string>{"note", "other note"}));

    ran.clear();
    // Cancels every delayed call and observation registered with this screen as target, including
    // the one due at five seconds; other targets, untargeted calls and a null target are not
    // affected.
    UtilityFunc::cancelPerformRequestAndNotification(screen.get());
    UtilityFunc::cancelPerformRequestAndNotification(nullptr);
    advance(5.0);
    center.post("QZLogout");
    EXPECT_EQ(ran, (std::vector<std::string>{"other call", "untargeted call", "other note"}));
    EXPECT_FALSE(note.isActive());
    EXPECT_TRUE(otherNote.isActive());
}
