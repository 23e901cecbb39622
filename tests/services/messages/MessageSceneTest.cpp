/*
 * Drives the message centre screen end to end. Messages go into the process-wide message store,
 * and the scene is made from its storyboard or built plainly. It is then pushed onto a navigation
 * stack inside a key window and laid out, and the tests check its rows, clear button, empty view
 * and the store. The window and navigation controller are rebuilt for each test, but the store is
 * shared, so TearDown empties it. Deletion is driven both by simulated swipes and taps and by
 * calling the table's data-source methods directly.
 */
#include "services/messages/MessageScene.h"

#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

namespace {

class MessageSceneTest : public ::testing::Test {
protected:
    // Messages arrive as pushes do, oldest first, before the centre opens.
    void receive(std::initializer_list<const char*> titles) {
        for (const char* title : titles) {
            // Each body is the title behind a fixed prefix, so a cell's body label can be matched
            // back to its title.
            core::Value payload = {{"title", title}, {"message", std::string("正文：") + title}};
            MessageModel::sharedInstance().saveNanoObject(payload);
        }
    }

    // The centre as the home tab opens it: from the storyboard, pushed onto a navigation stack.
    std::shared_ptr<MessageScene> open() {
        auto board = ui::Storyboard::storyboardWithName(MessageScene::kStoryboardName);
        // The failure is recorded here, and null is returned so the caller's ASSERT_NE stops the
        // test instead of dereferencing.
        EXPECT_NE(board, nullptr);
        if (!board) return nullptr;
        auto scene = std::dynamic_pointer_cast<MessageScene>(
            board->instantiateViewControllerWithIdentifier(MessageScene::kStoryboardIdentifier));
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        // The push is not animated, so the layout pass that follows already sees the scene in the
        // window.
        navigation->pushViewController(scene, false);
        window->layoutIfNeeded();
        return scene;
    }

    std::vector<std::string> shownTitles(const MessageScene& scene) {
        std::vector<std::string> titles;
        auto table = scene.mainTableV();
        // A null table skips the loop and yields an empty list; only section 0 is read, one entry
        // per row in row order.
        for (int row = 0; table && row < table->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<MessageCell>(table->cellForRowAtIndexPath({0, row}));
            // A row whose cell is not a MessageCell shows up as a marker, so a wrong cell type
            // fails the comparison instead of crashing.
            titles.push_back(cell ? cell->titleLbl()->text() : "<no cell>");
        }
        return titles;
    }

    std::shared_ptr<ui::AlertView> onlyAlert() {
        auto alerts = ui::AlertView::visibleAlerts();
        EXPECT_EQ(alerts.size(), 1u);
        // The count is checked but the last alert is still returned, so a test can carry on when
        // extra alerts are shown.
        return alerts.empty() ? nullptr : alerts.back();
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<ui::NavigationController> navigation =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());

    // The fresh navigation controller becomes the window's root before any scene is pushed, so
    // pushed scenes end up in a visible window.
    void SetUp() override {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    // The store is the process's one: the next test starts without these messages.
    void TearDown() override { MessageModel::sharedInstance().clearAllMessage(nullptr); }
};

}  // namespace

TEST_F(MessageSceneTest, OpeningListsEveryMessageNewestFirstAndMarksThemRead) {
    receive({"第一条", "第二条", "第三条"});
    auto scene = open();
    ASSERT_NE(scene, nullptr);

    EXPECT_EQ(scene->title(), "消息中心");
    // Same-second messages: the later one first.
    EXPECT_EQ(shownTitles(*scene), (std::vector<std::string>{"第三条", "第二条", "第一条"}));
    ASSERT_NE(scene->mainTableV(), nullptr);
    auto cell = std::dynamic_pointer_cast<MessageCell>(scene->mainTableV()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->contextLbl()->text(), "正文：第三条");
    // The date label must show the first record's "date" field; the "?" default makes a missing
    // field fail rather than match.
    EXPECT_EQ(cell->dateLbl()->text(), scene->items()[0].info.value("date", "?"));
    // The table must be attached to the test's window, which is how the tests tell the list view
    // from the empty view.
    EXPECT_EQ(scene->mainTableV()->window(), window);

    ASSERT_NE(scene->clearButton(), nullptr);
    EXPECT_FALSE(scene->clearButton()->isHidden());
    EXPECT_EQ(scene->clearButton()->currentTitle(), "清空");
    // The clear button is 40 by 20 and serves as the custom view of the right bar button item.
    EXPECT_EQ(scene->clearButton()->frame().size, (ui::Size{40, 20}));
    EXPECT_EQ(scene->navigationItem().rightBarButtonItem()->customView(), scene->clearButton());

    // After opening, the store reports no unread message: opening the centre marks everything
    // read.
    EXPECT_FALSE(MessageModel::sharedInstance().isHasUnReadMessage());
    EXPECT_TRUE(MessageModel::sharedInstance().getAllUnReadMessage().empty());
    // The list was read before the marking: the screen's records still say unread.
    for (const auto& record : scene->items()) EXPECT_EQ(record.info.value("isRead", ""), "0");
}

TEST_F(MessageSceneTest, WithoutMessagesTheWholeScreenIsTheEmptyViewAndThereIsNoClearButton) {
    // Created plainly, as the account tab does.
    auto scene = std::make_shared<MessageScene>();
    navigation->pushViewController(scene, false);
    window->layoutIfNeeded();

    // With no messages, the empty view replaces the scene's root view rather than being added on
    // top of a table.
    EXPECT_EQ(scene->view(), scene->noMessageView());
    EXPECT_EQ(scene->noMessageView()->window(), window);
    EXPECT_TRUE(scene->clearButton()->isHidden());
}

TEST_F(MessageSceneTest, RowsGrowWithTheirText) {
    core::Value shortOne = {{"title", "短"}, {"message", "一行"}};
    core::Value longOne = {{"title", "长"}, {"message", std::string(60, 'x') + "，" + std::string(200, 'y')}};
    MessageModel::sharedInstance().saveNanoObject(shortOne);
    MessageModel::sharedInstance().saveNanoObject(longOne);
    auto scene = open();
    auto table = scene->mainTableV();
    // Row 0 holds the long message because it was saved last and the newest comes first.
    const double longHeight = table->rectForRowAtIndexPath({0, 0}).height();
    const double shortHeight = table->rectForRowAtIndexPath({0, 1}).height();
    // The long body needs at least 30 points more than the one-line body, so row heights follow
    // the text.
    EXPECT_GT(longHeight, shortHeight + 30);
    // The long text fits inside its row.
    auto cell = std::dynamic_pointer_cast<MessageCell>(table->cellForRowAtIndexPath({0, 0}));
    cell->layoutIfNeeded();
    // The body label's bottom edge, after the cell's layout, must not pass the row height the
    // table gave.
    EXPECT_LE(cell->contextLbl()->frame().maxY(), longHeight);
}

TEST_F(MessageSceneTest, SwipingDeletesOneMessageAndTheLastLeavesTheEmptyViewWithTheButton) {
    receive({"旧", "新"});
    auto scene = open();
    auto table = scene->mainTableV();

    ASSERT_TRUE(ui::Touches::swipeToDelete(table, {0, 0}));
    // Swiping row 0 removes the newest message, so only the older title is left on screen and in
    // the store.
    EXPECT_EQ(shownTitles(*scene), std::vector<std::string>{"旧"});
    auto stored = MessageModel::sharedInstance().searchFromNanoObject();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].info.value("title", ""), "旧");

    ASSERT_TRUE(ui::Touches::swipeToDelete(table, {0, 0}));
    EXPECT_TRUE(MessageModel::sharedInstance().searchFromNanoObject().empty());
    EXPECT_EQ(scene->view(), scene->noMessageView());
    EXPECT_EQ(scene->noMessageView()->window(), window);
    // Deleting the last row detaches the table from the window and installs the empty view, yet
    // the clear button stays visible.
    EXPECT_EQ(table->window(), nullptr);
    EXPECT_FALSE(scene->clearButton()->isHidden());

    // Clearing an empty store still hides the button.
    ASSERT_TRUE(ui::Touches::tap(scene->clearButton()));
    auto alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    // Index 1 is the confirming button; confirming on an already empty store still hides the clear
    // button.
    alert->tapButtonAtIndex(1);
    EXPECT_TRUE(scene->clearButton()->isHidden());
}

TEST_F(MessageSceneTest, ClearingAllAsksFirstAndOnlyConfirmingDeletes) {
    receive({"甲", "乙", "丙"});
    auto scene = open();

    ASSERT_TRUE(ui::Touches::tap(scene->clearButton()));
    auto alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, "是否要删除所有消息？");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    // Index 0 cancels: the store keeps all three messages and the table stays in the window.
    alert->tapButtonAtIndex(0);
    EXPECT_EQ(MessageModel::sharedInstance().searchFromNanoObject().size(), 3u);
    EXPECT_FALSE(scene->clearButton()->isHidden());
    EXPECT_EQ(scene->mainTableV()->window(), window);

    ASSERT_TRUE(ui::Touches::tap(scene->clearButton()));
    alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    alert->tapButtonAtIndex(1);
    EXPECT_TRUE(MessageModel::sharedInstance().searchFromNanoObject().empty());
    EXPECT_TRUE(scene->clearButton()->isHidden());
    EXPECT_EQ(scene->view(), scene->noMessageView());
    EXPECT_EQ(scene->noMessageView()->window(), window);
    // The screen's own list is left as it was.
    EXPECT_EQ(scene->items().size(), 3u);
}

TEST_F(MessageSceneTest, OnlyItsOwnTableOffersDeletionAndEditingReachesIt) {
    receive({"一"});
    auto scene = open();
    ui::TableView other;
    // A table other than the scene's own gets no editing style and no editable rows.
    EXPECT_EQ(scene->editingStyleForRowAtIndexPath(other, {0, 0}), ui::TableViewCellEditingStyle::None);
    EXPECT_FALSE(scene->canEditRowAtIndexPath(other, {0, 0}));
    EXPECT_EQ(scene->editingStyleForRowAtIndexPath(*scene->mainTableV(), {0, 0}), ui::TableViewCellEditingStyle::Delete);
    // A row past the list deletes nothing.
    scene->commitEditingStyle(*scene->mainTableV(), ui::TableViewCellEditingStyle::Delete, {0, 5});
    EXPECT_EQ(scene->items().size(), 1u);

    // Turning editing on for the scene must also put its table into editing mode.
    scene->setEditing(true, false);
    EXPECT_TRUE(scene->mainTableV()->isEditing());
}
