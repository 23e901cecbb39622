// The settings and about screens as the account tab opens them: through the storyboard registry,
// on a navigation stack in a key window, on the manual clock.
#include "services/settings/SettingScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/gesture/ManagePasswordViewController.h"
#include "account/profile/AccountScene.h"
#include "common/net/HTTPCommunication.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/session/StoredCredentials.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Touches.h"
#include "platform/vendor/ShareClient.h"
#include "services/settings/AboutScene.h"
#include "services/settings/FDScene.h"
#include "tests/services/settings/SettingsProgramTest.h"
#include "tests/support/AnalyticsEvents.h"
#include "tests/support/TestEnvironment.h"

using testsupport::NotificationCounter;
using testsupport::SettingsProgramTest;

namespace fs = std::filesystem;

namespace {

// Creates any missing parent folders, then writes the text.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(file) << text;
}

// Reads the whole file as text. A missing file gives an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the settings screen on the manual clock, with the process's shared login state reset after
// each test.
class SettingSceneTest : public SettingsProgramTest {
protected:

    // Sets both the in-memory login and the stored credentials, so signedOut() sees all four
    // values filled.
    static void signIn() {
        LoginInfo::sharedInstance().loginPhone = "17088886666";
        LoginInfo::sharedInstance().loginPassword = "demo2026";
        ASSERT_TRUE(StoredCredentials::store("17088886666", "demo2026"));
    }

    // The settings screen pushed over a root screen, as the account tab's segue does.
    void open() {
        // Calling open() a second time replaces the scene, the root and the stack with fresh ones.
        auto board = ui::Storyboard::storyboardWithName(SettingScene::kStoryboardName);
        ASSERT_NE(board, nullptr);
        scene = std::dynamic_pointer_cast<SettingScene>(board->instantiateViewControllerWithIdentifier(SettingScene::kStoryboardIdentifier));
        ASSERT_NE(scene, nullptr);
        root = std::make_shared<ui::ViewController>();
        stack = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(stack);
        stack->pushViewController(scene, false);
        window->layoutIfNeeded();
    }

    // Taps the cell at (section, row), which must be visible.
    void select(int section, int row) {
        auto cell = scene->tableView->cellForRowAtIndexPath({section, row});
        ASSERT_NE(cell, nullptr);
        scene->tableView->userTappedCell(*cell);
    }

    // Taps the sign-out button and answers the confirmation with the button at `index`.
    void signOutAnswering(int index) {
        ASSERT_TRUE(ui::Touches::tap(scene->exitButton));
        const auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front()->message, "退出当前账号？");
        EXPECT_EQ(alerts.front()->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alerts.front()->buttonTitleAtIndex(1), "确认退出");
        // Index 0 is the cancel button and index 1 is the confirm button.
        alerts.front()->tapButtonAtIndex(index);
    }

    // The signed-in user is the process's one: the next test starts signed out.
    void TearDown() override {
        auto& user = LoginInfo::sharedInstance();
        user.loginPhone.reset();
        user.loginPassword.reset();
        // Also clears the stored credentials, so they do not outlive the test.
        StoredCredentials::clearUserData();
        SettingsProgramTest::TearDown();
    }

    // True only when both in-memory values and both stored values are empty.
    static bool signedOut() {
        const auto& user = LoginInfo::sharedInstance();
        return !user.loginPhone && !user.loginPassword && !StoredCredentials::userName() &&
               !StoredCredentials::password();
    }

    std::shared_ptr<SettingScene> scene;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> stack;
    // Collects the analytics events recorded during this test.
    testsupport::AnalyticsEvents analytics;
    // The share client keeps every sheet of its process.
    const std::size_t sheetsBefore = vendor::ShareClient::shared().sheets().size();
};

TEST_F(SettingSceneTest, RowsAndTheirActions) {
    open();
    EXPECT_EQ(scene->title(), "设置");

    // Rows without an action of their own are only deselected.
    for (const auto& [section, row] : {std::pair{2, 1}}) {
        select(section, row);
        EXPECT_EQ(stack->topViewController(), scene);
        EXPECT_FALSE(scene->tableView->indexPathForSelectedRow());
    }
    // Rows without an action record no analytics event.
    EXPECT_TRUE(analytics.recorded().empty());

    // The share row records "fenxiang" and opens exactly one share sheet, presented by the
    // settings scene.
    select(2, 0);
    EXPECT_EQ(analytics.recorded().back(), "fenxiang");
    auto& share = vendor::ShareClient::shared();
    ASSERT_EQ(share.sheets().size(), sheetsBefore + 1);
    const auto& sheet = share.sheets().back();
    EXPECT_EQ(sheet.presenter.lock(), scene);
    EXPECT_EQ(sheet.text, "我在使用袋鼬宙卡，袋鼬宙卡零月租无套餐，电话上网最低9分钱， 你也快来买一张吧。"
                          "https://store.vorndal.example/");
    EXPECT_EQ(sheet.image, "logo");
    // The sheet offers five platforms, in this order.
    EXPECT_EQ(sheet.platforms, (std::vector<std::string>{"sina", "wxsession", "wxtimeline", "qq", "tencent"}));
    // Both the WeChat and QQ configurations must exist; the WeChat one links to the same store
    // address as the text.
    ASSERT_TRUE(share.weChat() && share.qq());
    EXPECT_EQ(share.weChat()->url, "https://store.vorndal.example/");
    EXPECT_EQ(share.appKey(), "5ea742f23bfeed057abfadf7");

    // The about row records its event and pushes an about screen that hides the bottom bar and
    // shows the version label.
    select(1, 0);
    EXPECT_EQ(analytics.recorded().back(), "about us");
    const auto about = std::dynamic_pointer_cast<AboutScene>(stack->topViewController());
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->hidesBottomBarWhenPushed);
    EXPECT_EQ(about->title(), "关于我们");
    ASSERT_NE(about->versionLbl, nullptr);
    EXPECT_EQ(about->versionLbl->text(), "版本 1.2.3");
    // Pops back, so the next select() taps the settings table again.
    stack->popViewControllerAnimated(false);

    // Section 3, row 0 opens password management.
    select(3, 0);
    EXPECT_NE(std::dynamic_pointer_cast<ManagePasswordViewController>(stack->topViewController()), nullptr);
}

TEST_F(SettingSceneTest, PushSwitchShowsAndStoresTheChoice) {
    open();
    // The switch starts on.
    EXPECT_TRUE(scene->pushSwitch->isOn());
    ASSERT_TRUE(ui::Touches::tap(scene->pushSwitch));
    EXPECT_FALSE(scene->pushSwitch->isOn());
    // On disk at once: another reader of the file sees it.
    const core::UserDefaults fromDisk(core::UserDefaults::standard().file());
    // The key must be present, so the false value comes from the tap and not from a missing entry.
    ASSERT_TRUE(fromDisk.objectForKey(SettingScene::kPushSwitchKey));
    EXPECT_FALSE(fromDisk.boolForKey(SettingScene::kPushSwitchKey));

    // A screen opened later shows what was stored.
    open();
    EXPECT_FALSE(scene->pushSwitch->isOn());
    ASSERT_TRUE(ui::Touches::tap(scene->pushSwitch));
    // The second tap turns the switch back on, and true is stored.
    EXPECT_TRUE(core::UserDefaults::standard().boolForKey(SettingScene::kPushSwitchKey));
}

// The sign-out button's visibility is decided only when the screen loads.
TEST_F(SettingSceneTest, SignedOutAtLoadShowsNoSignOut) {
    open();
    EXPECT_TRUE(scene->exitButton->isHidden());
    // Signing in elsewhere later changes nothing.
    signIn();
    EXPECT_TRUE(scene->exitButton->isHidden());
    // A tap on the hidden button returns false and opens no confirmation.
    EXPECT_FALSE(ui::Touches::tap(scene->exitButton));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(SettingSceneTest, ConfirmedSignOutClearsToastsAnnouncesAndReturnsToRoot) {
    signIn();
    open();
    ASSERT_FALSE(scene->exitButton->isHidden());
    NotificationCounter logouts(notifications::logout);

    // Cancelling leaves the user signed in and posts no logout, even two seconds later. The tap on
    // the button has already recorded "tuichu".
    signOutAnswering(0);
    testsupport::manualClock().advance(2.0);
    EXPECT_FALSE(signedOut());
    EXPECT_EQ(logouts.count, 0);
    EXPECT_EQ(analytics.recorded(), std::vector<std::string>{"tuichu"});

    // After confirmation, sign-out happens between 0.09 and 0.11 seconds on the manual clock. It
    // clears the login, posts one logout notification and shows one toast.
    signOutAnswering(1);
    testsupport::manualClock().advance(0.09);
    EXPECT_FALSE(signedOut());
    testsupport::manualClock().advance(0.02);
    EXPECT_TRUE(signedOut());
    EXPECT_EQ(logouts.count, 1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"成功退出登录"});
    // The scene stays on screen until about another second has passed, and then the stack returns
    // to the root.
    EXPECT_EQ(stack->topViewController(), scene);
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(stack->topViewController(), root);
}

// The delayed sign-out does not depend on the settings scene staying alive.
TEST_F(SettingSceneTest, ConfirmedSignOutHappensAlsoWhenTheScreenHasGone) {
    signIn();
    open();
    NotificationCounter logouts(notifications::logout);
    signOutAnswering(1);
    const std::weak_ptr<SettingScene> gone = scene;
    stack->popViewControllerAnimated(false);
    scene.reset();
    // Drains pending main-loop work before checking the weak pointer, so `gone` shows that nothing
    // else still holds the scene.
    core::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(gone.expired());

    // 0.2 seconds is past the sign-out delay seen in the test above.
    testsupport::manualClock().advance(0.2);
    EXPECT_TRUE(signedOut());
    EXPECT_EQ(logouts.count, 1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"成功退出登录"});
    testsupport::manualClock().advance(2.0);
    // The root was already on top after the pop; the delayed step pushes nothing over it.
    EXPECT_EQ(stack->topViewController(), root);
}

TEST_F(SettingSceneTest, ClearingTheCacheEmptiesTheFileCacheOfPictures) {
    server.route("GET", "/pics/banner.png", testsupport::ScriptedReply{}.withBody("the banner's bytes"));
    int answers = 0;
    const auto fetch = [&] {
        HTTPCommunication::requestFileAsyncWithUrl(server.url("/pics/banner.png"),
                                                   [&](const std::optional<core::Bytes>&) { ++answers; });
    };
    // The first fetch goes to the test server and is answered asynchronously.
    fetch();
    ASSERT_TRUE(waitFor([&] { return answers == 1; }));
    fetch();
    // The second fetch is answered before the call returns, with no wait.
    EXPECT_EQ(answers, 2);  // from the cache file

    open();
    select(0, 0);
    // Clearing the cache has finished once its toast appears.
    ASSERT_TRUE(waitFor([&] { return toasts().size() == 1; }));
    fetch();
    // With the cache file gone, the fetch no longer answers at once.
    EXPECT_EQ(answers, 2);
    ASSERT_TRUE(waitFor([&] { return answers == 3; }));
    // The server sees a second request, so the answer came from the network.
    EXPECT_EQ(server.requestsFor("/pics/banner.png").size(), 2u);
}

TEST_F(SettingSceneTest, ClearingTheCacheEmptiesCachesOnlyAndFollowsNoLink) {
    const fs::path caches = core::Sandbox::caches();
    const fs::path outside = core::Sandbox::documents() / "kept";
    // Sets up nested files in Caches, a folder and a database in Documents, and two symlinks
    // inside Caches: one to a folder outside it and one to a file outside it.
    writeFile(caches / "images" / "a" / "1.png", "png");
    writeFile(caches / "web.session", "cookies");
    writeFile(outside / "photo.png", "mine");
    writeFile(core::Sandbox::documents() / "nanostore.sqlite", "db");
    fs::create_directory_symlink(outside, caches / "linked-folder");
    fs::create_symlink(outside / "photo.png", caches / "images" / "linked-file");

    open();
    // A second clear of the already-empty Caches still reports success, so two identical toasts
    // appear.
    for (int tap = 0; tap < 2; ++tap) select(0, 0);
    ASSERT_TRUE(waitFor([&] { return toasts().size() == 2; }));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"清理成功", "清理成功"}));

    EXPECT_TRUE(fs::is_directory(caches));
    // The Caches folder itself remains but is left empty, with its symlinks removed.
    EXPECT_TRUE(fs::is_empty(caches));
    // The files the links pointed to, and other files in Documents, are untouched.
    EXPECT_EQ(readFile(outside / "photo.png"), "mine");
    EXPECT_EQ(readFile(core::Sandbox::documents() / "nanostore.sqlite"), "db");
}

TEST_F(SettingSceneTest, AccountTabReachesSettingsAndFeedback) {
    auto board = ui::Storyboard::storyboardWithName(AccountScene::kStoryboardName);
    ASSERT_NE(board, nullptr);
    auto account = std::dynamic_pointer_cast<AccountScene>(board->instantiateViewControllerWithIdentifier(AccountScene::kStoryboardIdentifier));
    ASSERT_NE(account, nullptr);
    // The account screen is the stack's root, so popping to root returns to it.
    stack = std::make_shared<ui::NavigationController>(account);
    window->setRootViewController(stack);
    window->layoutIfNeeded();

    // showSetting() pushes the settings scene onto this stack.
    account->showSetting();
    EXPECT_NE(std::dynamic_pointer_cast<SettingScene>(stack->topViewController()), nullptr);
    stack->popToRootViewControllerAnimated(false);

    // The feedback row is the first of the last section.
    const int last = account->numberOfSectionsInTableView(*account->tableView()) - 1;
    // Calls the table delegate directly instead of tapping a cell.
    account->didSelectRowAtIndexPath(*account->tableView(), {last, 0});
    const auto feedback = std::dynamic_pointer_cast<FDScene>(stack->topViewController());
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(feedback->hidesBottomBarWhenPushed);
}

}  // namespace
