/*
 * Tests the alert API. An AlertView shown on a key window reports a button tap to its delegate and
 * its handler as a click, then will-dismiss, then did-dismiss, all with the same index, and then
 * leaves the window. A clicked handler may release the last owning pointer to its alert while it
 * runs. An AlertController presented by a root controller is dismissed before the tapped action's
 * handler runs. Each test first makes a key window with keyWindowWith, and the alert attaches to
 * that window.
 */
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// Returns the window so the caller keeps it alive and can compare it with the alert's superview.
std::shared_ptr<Window> keyWindowWith(const std::shared_ptr<ViewController>& root) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return window;
}

}  // namespace

TEST(AlertView, AButtonTapTellsTheDelegateAndHandlersItsIndexThenTheAlertGoes) {
    struct Delegate : AlertViewDelegate {
        std::vector<std::string> log;
        // The tag goes into the log to prove the delegate gets the same alert object the test
        // configured.
        void clickedButtonAtIndex(AlertView& a, int i) override { log.push_back("clicked " + std::to_string(i) + " tag " + std::to_string(a.tag)); }
        void willDismissWithButtonIndex(AlertView&, int i) override { log.push_back("will " + std::to_string(i)); }
        void didDismissWithButtonIndex(AlertView&, int i) override { log.push_back("did " + std::to_string(i)); }
    };
    auto window = keyWindowWith(std::make_shared<ViewController>());
    auto delegate = std::make_shared<Delegate>();
    // The cancel title takes index 0 and the other titles follow from 1, as the three checks below
    // confirm.
    auto alert = std::make_shared<AlertView>("", "确定拨打客服电话？", delegate, "取消", std::vector<std::string>{"呼叫"});
    alert->tag = 101;
    // It stays -1 unless the dismissed handler runs.
    int dismissed = -1;
    alert->dismissedHandler = [&](AlertView&, int index) { dismissed = index; };
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "呼叫");
    alert->show();
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(alert->superview(), window);

    // The user taps "呼叫", the button on the right.
    window->layoutIfNeeded();
    // back() is taken as the rightmost button; layoutIfNeeded must run first so this frame is set.
    const Rect box = alert->subviews().back()->frame();
    EXPECT_TRUE(Touches::tapAt(alert, {box.midX(), box.midY()}));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"clicked 1 tag 101", "will 1", "did 1"}));
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(alert->superview(), nullptr);
    // Gone: further taps and dismissals do nothing.
    alert->tapButtonAtIndex(0);
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(delegate->log.size(), 3u);
}

TEST(AlertView, AHandlerMayDropTheLastReferenceWhileItRuns) {
    auto window = keyWindowWith(std::make_shared<ViewController>());
    auto holder = std::make_shared<std::shared_ptr<AlertView>>();
    *holder = std::make_shared<AlertView>("提醒", "新版本", std::weak_ptr<AlertViewDelegate>(), "取消", std::vector<std::string>{"更新"});
    int ran = 0;
    (*holder)->clickedHandler = [holder, &ran](AlertView& a, int) {
        // This drops the box's reference mid-call; reading a.title afterwards checks the alert is
        // still usable.
        holder->reset();
        ++ran;
        EXPECT_EQ(a.title, "提醒");
    };
    (*holder)->show();
    // This is a second owner taken from the visible list before the tap.
    auto alert = AlertView::visibleAlerts().front();
    alert->tapButtonAtIndex(0);
    EXPECT_EQ(ran, 1);
    (*holder) = nullptr;
    // Clearing the handler frees the box it captured.
    alert->clickedHandler = nullptr;
}

TEST(AlertController, ATappedActionDismissesTheAlertThenRunsItsHandler) {
    auto root = std::make_shared<ViewController>();
    auto window = keyWindowWith(root);
    auto alert = AlertController::alertControllerWithTitle("提示", "确定退出登录？", AlertController::Style::Alert);
    std::vector<std::string> log;
    auto cancel = AlertAction::actionWithTitle("取消", AlertAction::Style::Cancel, [&](AlertAction&) { log.push_back("cancel"); });
    auto ok = AlertAction::actionWithTitle("确定", AlertAction::Style::Default, [&](AlertAction& a) {
        // The logged suffix shows whether root still has a presented controller when the handler
        // runs.
        log.push_back(a.title + (root->presentedViewController() ? " while shown" : " after dismissal"));
    });
    alert->addAction(cancel);
    alert->addAction(ok);
    root->presentViewController(alert, true);
    EXPECT_EQ(Application::sharedApplication().topMostViewController(), alert);
    EXPECT_TRUE(root->isVisible());  // an alert does not cover its presenter
    // buttonForAction finds the view drawn for ok, so the tap goes through real hit-testing.
    EXPECT_TRUE(Touches::tap(alert->buttonForAction(*ok)));
    EXPECT_EQ(log, (std::vector<std::string>{"确定 after dismissal"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    alert->tapAction(cancel);  // already gone
    EXPECT_EQ(log.size(), 1u);
}
