/*
 * Tests the shared Application with a delegate that logs every callback. Launch calls the
 * delegate, which builds and shows a window, and suspend, enterBackground and becomeActive each
 * reach the matching callbacks in order. Outside events (URL opens, remote notifications, shortcut
 * items) are handed to the delegate, and its answers come back to the caller. The app's own
 * openURL keeps a list of what it opened. The singleton is shared across tests, so each test
 * launches it again with a fresh delegate, and the screen test restores the status bar it hides.
 */
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

struct Delegate : ApplicationDelegate {
    std::vector<std::string> log;
    std::shared_ptr<Window> window;
    // The window is kept in the delegate so the test can compare it with the app's key window.
    bool didFinishLaunchingWithOptions(Application&, const core::Value&) override {
        log.push_back("launch");
        window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<ViewController>());
        window->makeKeyAndVisible();
        return true;
    }
    void applicationDidBecomeActive(Application& app) override {
        log.push_back("active");
        // This clearing is what the launch test checks, after it sets the badge to 5 and schedules
        // one notification.
        app.cancelAllLocalNotifications();
        app.applicationIconBadgeNumber = 0;
    }
    void applicationWillResignActive(Application&) override { log.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { log.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { log.push_back("foreground"); }
    bool openURL(Application&, const std::string& url, const std::string& source, const core::Value&) override {
        log.push_back(url + " from " + source);
        // rfind starting at position 0 is a prefix test, so only URLs beginning with that scheme
        // and path are accepted.
        return url.rfind("alipayquoll://safepay", 0) == 0;
    }
    void didReceiveRemoteNotificationWithFetch(Application&, const core::Value& info,
                                               std::function<void(BackgroundFetchResult)> done) override {
        log.push_back("push " + info.value("title", ""));
        // The completion runs before returning, so the caller's result is already set when
        // deliverRemoteNotification returns.
        done(BackgroundFetchResult::NewData);
    }
    void performActionForShortcutItem(Application&, const ShortcutItem& item, std::function<void(bool)> done) override {
        // The delegate reports success only for the type "share".
        done(item.type == "share");
    }
};

}  // namespace

TEST(Application, LaunchesAndMovesBetweenBackgroundAndActive) {
    auto& app = Application::sharedApplication();
    auto delegate = std::make_shared<Delegate>();
    app.applicationIconBadgeNumber = 5;
    // An empty notification is enough for the delegate's cancel to have something to clear.
    app.scheduleLocalNotification({});
    EXPECT_TRUE(app.launch(delegate));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    EXPECT_EQ(app.keyWindow(), delegate->window);
    EXPECT_EQ(app.topMostView(), delegate->window->rootViewController()->view());
    EXPECT_EQ(app.applicationIconBadgeNumber, 0);
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    // Coming back from the background logs "foreground" before "active", so the log gains resign,
    // background, foreground, active.
    app.suspend();
    app.enterBackground();
    app.becomeActive();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"launch", "active", "resign", "background", "foreground", "active"}));
}

TEST(Application, HandsOutsideEventsToTheDelegateAndRecordsURLsItOpens) {
    auto& app = Application::sharedApplication();
    auto delegate = std::make_shared<Delegate>();
    app.launch(delegate);
    EXPECT_TRUE(app.deliverOpenURL("alipayquoll://safepay/?result=1", "com.alipay.iphoneclient"));
    // The delegate's false for a non-matching URL comes back unchanged.
    EXPECT_FALSE(app.deliverOpenURL("other://x", "evil"));
    BackgroundFetchResult result = BackgroundFetchResult::Failed;
    app.deliverRemoteNotification({{"title", "话费提醒"}}, [&](BackgroundFetchResult r) { result = r; });
    EXPECT_EQ(result, BackgroundFetchResult::NewData);
    ShortcutItem share;
    share.type = "share";
    EXPECT_TRUE(app.deliverShortcutItem(share));
    share.type = "-11.UITouchText.other";
    EXPECT_FALSE(app.deliverShortcutItem(share));
    // Index 4 follows launch, active and the two URL entries.
    EXPECT_EQ(delegate->log.at(4), "push 话费提醒");

    // A tel URL opens with no setup.
    EXPECT_TRUE(app.openURL("tel://10010"));
    EXPECT_FALSE(app.canOpenURL("PerchNookQR://"));
    EXPECT_FALSE(app.openURL("PerchNookQR://open"));
    // The scheme is registered in lowercase, yet the mixed-case URL then opens, so scheme matching
    // ignores case.
    app.setAppInstalledForScheme("perchnookqr", true);
    EXPECT_TRUE(app.openURL("PerchNookQR://open"));
    EXPECT_FALSE(app.openURL("no scheme"));
    // Only successful opens are recorded; the refused and scheme-less URLs are absent.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel://10010", "PerchNookQR://open"}));
}

TEST(Screen, ReportsItsPointAndPixelSizes) {
    auto& screen = Screen::mainScreen();
    screen.setSize({320, 568});
    screen.setScale(2);
    EXPECT_EQ(screen.bounds(), (Rect{0, 0, 320, 568}));
    // A scale of 2 doubles both sides: 320 x 568 points become 640 x 1136 pixels.
    EXPECT_EQ(screen.currentModeSize(), (Size{640, 1136}));
    // The status bar spans the screen width at 20 high, and its height is 0 while hidden.
    EXPECT_EQ(Application::sharedApplication().statusBarFrame(), (Rect{0, 0, 320, 20}));
    Application::sharedApplication().setStatusBarHidden(true);
    EXPECT_EQ(Application::sharedApplication().statusBarFrame().height(), 0);
    // The bar is shown again because the singleton outlives this test.
    Application::sharedApplication().setStatusBarHidden(false);
}
