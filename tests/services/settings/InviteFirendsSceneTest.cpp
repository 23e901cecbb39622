// The invitation screen as the home tab opens it: from the storyboard registry, pushed on a
// navigation stack in a key window.
#include "services/settings/InviteFirendsScene.h"

#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/vendor/ShareClient.h"
#include "services/settings/InviteContactsPickerViewController.h"
#include "tests/services/settings/SettingsProgramTest.h"
#include "tests/support/AnalyticsEvents.h"

namespace {

// Each share post from the scene must carry this exact text.
constexpr const char* kInvitation =
    "我在使用袋鼬宙卡，袋鼬宙卡零月租无套餐，电话上网最低9分钱， 你也快来买一张吧。https://store.vorndal.example/";

// The scene comes from the Account storyboard, with hidesBottomBarWhenPushed set before the push,
// and is laid out in the test window.
class InviteFirendsSceneTest : public testsupport::SettingsProgramTest {
protected:
    void SetUp() override {
        SettingsProgramTest::SetUp();
        auto board = ui::Storyboard::storyboardWithName("Account");
        ASSERT_NE(board, nullptr);
        scene = std::dynamic_pointer_cast<InviteFirendsScene>(board->instantiateViewControllerWithIdentifier("InviteFirendsScene"));
        ASSERT_NE(scene, nullptr);
        scene->hidesBottomBarWhenPushed = true;
        stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        stack->pushViewController(scene, false);
        window->layoutIfNeeded();
    }

    // Taps row `row` of the scene's only section. The cell must exist, so the row has to be
    // visible.
    void select(int row) {
        auto cell = scene->tableView->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        scene->tableView->userTappedCell(*cell);
    }

    // The share client keeps every post of its process: this test's are those from here on.
    const vendor::ShareClient::PostRequest& post(std::size_t index) const {
        return vendor::ShareClient::shared().posts().at(postsBefore + index);
    }
    // Counts only the posts made after this fixture was built.
    std::size_t postCount() const { return vendor::ShareClient::shared().posts().size() - postsBefore; }

    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<InviteFirendsScene> scene;
    // Member initializers run when the fixture is constructed, before SetUp. These counts
    // therefore hold only posts and sheets left over from earlier tests.
    const std::size_t postsBefore = vendor::ShareClient::shared().posts().size();
    const std::size_t sheetsBefore = vendor::ShareClient::shared().sheets().size();
    testsupport::AnalyticsEvents analytics;
};

TEST_F(InviteFirendsSceneTest, LooksAsDrawn) {
    EXPECT_EQ(scene->title(), "邀请好友");
    ASSERT_EQ(scene->tableView->numberOfRowsInSection(0), 3);
    const double width = ui::Screen::mainScreen().bounds().width();
    const auto footer = scene->tableView->tableFooterView();
    ASSERT_NE(footer, nullptr);
    // The footer is screen-wide and keeps a 320:250 ratio: a width of 320 gives 250, and 375 gives
    // 292.96875.
    EXPECT_EQ(footer->frame().size, (ui::Size{width, width * 250 / 320}));
    // Below the rows: the table places its footer.
    EXPECT_EQ(footer->frame().y(), scene->tableView->rectForFooterInSection(0).maxY());
}

TEST_F(InviteFirendsSceneTest, EachRowCountsAndSharesToItsPlatform) {
    select(1);
    select(2);
    ASSERT_EQ(postCount(), 2u);
    // Each of rows 1 and 2 posts directly to a single platform, with no share sheet.
    EXPECT_EQ(post(0).platforms, std::vector<std::string>{"qq"});
    EXPECT_EQ(post(1).platforms, std::vector<std::string>{"wxsession"});
    for (std::size_t i = 0; i < postCount(); ++i) {
        EXPECT_EQ(post(i).text, kInvitation);
        // The post keeps the scene as a weak presenter, and it is still alive here.
        EXPECT_EQ(post(i).presenter.lock(), scene);
    }
    // The sheet count does not change, which confirms these were direct posts.
    EXPECT_EQ(vendor::ShareClient::shared().sheets().size(), sheetsBefore);
    EXPECT_FALSE(scene->tableView->indexPathForSelectedRow());

    // The first row shares nothing itself: its segue opens the contacts picker.
    select(0);
    EXPECT_EQ(postCount(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<InviteContactsPickerViewController>(stack->topViewController()), nullptr);
    // Each of the three taps records the same event, including the tap on the contacts row.
    EXPECT_EQ(analytics.recorded(), (std::vector<std::string>{"yaoqing", "yaoqing", "yaoqing"}));
}

TEST_F(InviteFirendsSceneTest, TheShareOutcomeShowsAsAnAlertExceptTheSilentCode) {
    struct Case {
        int code;
        const char* title;
        const char* message;
    };
    // A code of 200 shows a success alert and 5052 shows nothing. Any other code, here 500 and 0,
    // shows a failure alert.
    const Case cases[] = {{200, "成功", "分享成功"}, {5052, nullptr, nullptr}, {500, "失败", "分享失败"}, {0, "失败", "分享失败"}};
    auto& share = vendor::ShareClient::shared();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].code);
        // Each case taps row 1 again, so post i of this test is the one that case i answers.
        select(1);
        share.respondToPost(postsBefore + i, cases[i].code);
        const auto alerts = ui::AlertView::visibleAlerts();
        if (!cases[i].title) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title, cases[i].title);
        EXPECT_EQ(alerts[0]->message, cases[i].message);
        ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "好");
        // Dismissing the alert lets the next case find exactly one visible alert.
        alerts[0]->tapButtonAtIndex(0);
    }
}

// The presenter is held weakly. Once the scene is popped and released, a successful answer shows
// no alert.
TEST_F(InviteFirendsSceneTest, AnAnswerAfterTheScreenClosedShowsNothing) {
    select(2);
    stack->popViewControllerAnimated(false);
    scene.reset();
    vendor::ShareClient::shared().respondToPost(postsBefore, 200);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

}  // namespace
