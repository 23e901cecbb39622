// The app recommendations against a loopback resource server, made as the settings screen's segue
// makes them: from the storyboard registry, pushed on a navigation stack.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "services/catalogue/AppRecommendCell.h"
#include "services/catalogue/AppRecommendScene.h"
#include "tests/services/catalogue/CatalogueProgramTest.h"

using testsupport::ScriptedReply;

namespace {

// The served recommendation file has a success code and three entries, the middle one a string
// rather than an app. The first entry has an icon that cannot be fetched, a description and an
// https link. The last has only a name and an http link.
constexpr const char* kTwoApps = R"({"code":0,"value":[
    {"cpictureUrl":"http://127.0.0.1:9/none.png","sname":"宙卡助手","sdesc":"查流量","curl":"https://apps.example/1"},
    "not an app",
    {"sname":"记账本","curl":"http://apps.example/2"}]})";

// Adds helpers to serve the recommendation file, open the screen and read back what it shows. It
// does so on top of the catalogue program settings, where the resource server is the loopback
// server's "/res" folder.
class AppRecommendSceneTest : public cataloguetest::CatalogueProgramTest {
protected:
    void serve(ScriptedReply reply) {
        // The route is "/res" plus the scene's recommendation path, which matches the resource
        // server address in the program settings.
        server.route("GET", std::string("/res") + AppRecommendScene::kRecommendPath, reply);
    }

    // Pushes the screen on a stack of its own in the window.
    std::shared_ptr<AppRecommendScene> push() {
        // A failed storyboard lookup or a wrong controller type is recorded as a test failure and
        // yields null, so every caller checks the result before using it.
        auto board = ui::Storyboard::storyboardWithName(AppRecommendScene::kStoryboardName);
        EXPECT_NE(board, nullptr);
        if (!board) return nullptr;
        auto scene = std::dynamic_pointer_cast<AppRecommendScene>(
            board->instantiateViewControllerWithIdentifier(AppRecommendScene::kStoryboardIdentifier));
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        // A plain root controller lies under the scene, so popViewControllerAnimated in the
        // leaving test has a level to return to. Each call installs a new stack as the window's
        // root.
        stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        // The push is not animated and is followed by a layout, so the scene has loaded and
        // started its request before push() returns. open() checks this through the indicator.
        stack->pushViewController(scene, false);
        window->layoutIfNeeded();
        return scene;
    }
    // Opens the screen and waits until the reply has been handled.
    std::shared_ptr<AppRecommendScene> open() {
        auto scene = push();
        if (!scene) return nullptr;
        // Waiting for the indicator to go is how the test knows the reply was handled.
        // runUntilIdle then drains whatever the handling posted, such as the table reload.
        EXPECT_TRUE(indicatorShown());
        EXPECT_TRUE(waitFor([] { return !indicatorShown(); }));
        core::RunLoop::main().runUntilIdle();
        return scene;
    }

    // Reads each row of section 0 through the table's own cell source, so the names are what the
    // screen would draw. A cell of another type reads "<no cell>" and fails the comparison instead
    // of being skipped, and a missing table gives an empty list.
    static std::vector<std::string> shownNames(AppRecommendScene& scene) {
        std::vector<std::string> names;
        auto table = scene.mainTableV();
        for (int row = 0; table && row < table->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<AppRecommendCell>(table->cellForRowAtIndexPath({0, row}));
            names.push_back(cell ? cell->appName()->text() : "<no cell>");
        }
        return names;
    }

    // The links this test opened: the application keeps every one of its process.
    std::vector<std::string> opened() const {
        // The shared list spans the whole process; slicing from openedBefore leaves this test's
        // links. For example, 3 links before and 4 now gives the last one.
        const auto& all = ui::Application::sharedApplication().openedURLs();
        return {all.begin() + static_cast<std::ptrdiff_t>(openedBefore), all.end()};
    }

    std::shared_ptr<ui::NavigationController> stack;
    // Taken when the fixture is constructed, before the test body runs.
    const std::size_t openedBefore = ui::Application::sharedApplication().openedURLs().size();
};

}  // namespace

TEST_F(AppRecommendSceneTest, ShowsTheAppsOfTheFileInItsOrder) {
    serve(json(kTwoApps));
    auto scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->title(), "应用推荐");
    // Opening the screen makes exactly one request.
    EXPECT_EQ(server.requestsFor(std::string("/res") + AppRecommendScene::kRecommendPath).size(), 1u);
    // The string entry is dropped, and the two apps keep the file's order.
    EXPECT_EQ(shownNames(*scene), (std::vector<std::string>{"宙卡助手", "记账本"}));

    auto first = std::dynamic_pointer_cast<AppRecommendCell>(scene->mainTableV()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->appDesc()->text(), "查流量");
    // The icon can't be fetched: the placeholder stays.
    EXPECT_EQ(first->appICON()->image(), ui::Image::imageNamed(AppRecommendCell::kPlaceholderImage));
    // Ensures the placeholder is a real image, so the equality above is not two nulls.
    ASSERT_NE(first->appICON()->image(), nullptr);
    first->appDownBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://apps.example/1"}));
    // The icon's fetch ends before the test does: a fetch still under way holds the cell.
    EXPECT_TRUE(waitFor([] { return core::RunLoop::main().postsComing() == 0; }));
    core::RunLoop::main().runUntilIdle();
}

// Whatever the reply, the indicator ends hidden. A code given as the text "0" still counts as
// success. A value that is an object, an HTTP 500, a body that is not JSON and a top-level array
// all show no rows.
TEST_F(AppRecommendSceneTest, EveryOutcomeHidesTheIndicator) {
    const struct {
        ScriptedReply reply;
        size_t rows;
    } cases[] = {
        {json(R"({"code":"0","value":[{"sname":"a"}]})"), 1},
        {json(R"({"code":0,"value":[]})"), 0},
        // A failure code leaves nothing to show, and no indicator either.
        {json(R"({"code":1,"value":[{"sname":"a"}]})"), 0},
        {json(R"({"code":0,"value":{"sname":"a"}})"), 0},
        {json(R"({"code":0,"value":[{"sname":"a"}]})", 500), 0},
        {json("not json"), 0},
        {json(R"([{"sname":"a"}])"), 0},
    };
    // Each pass opens a new stack and scene; the reply body is streamed with any failure to name
    // the case.
    for (const auto& c : cases) {
        serve(c.reply);
        auto scene = open();
        ASSERT_NE(scene, nullptr) << c.reply.body;
        EXPECT_FALSE(indicatorShown()) << c.reply.body;
        EXPECT_EQ(shownNames(*scene).size(), c.rows) << c.reply.body;
    }
}

// Tests the cell alone. A tap opens the link of the latest refreshUI, and opens nothing for the
// schemes, texts and values below.
TEST_F(AppRecommendSceneTest, TheButtonOpensOnlyTheShownAppsWebLink) {
    AppRecommendCell cell;
    const auto tap = [&] { cell.appDownBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside); };
    cell.refreshUI(*core::parseJson(R"({"sname":"a","curl":"https://apps.example/a"})"));
    // The cell is reused for another row before the tap.
    cell.refreshUI(*core::parseJson(R"({"sname":"b","curl":"http://apps.example/b"})"));
    tap();
    EXPECT_EQ(opened(), (std::vector<std::string>{"http://apps.example/b"}));

    // None of these links is opened: the count checked at the end stays at one.
    for (const char* link : {"tel:10086", "sms:10086", "AlipayQuollLYPay998://safepay/?x=1", "itms-apps://x/1",
                             "not a url", "javascript:alert(1)"}) {
        cell.refreshUI(core::Value{{"curl", link}});
        tap();
    }
    // A numeric curl and an object without curl open nothing either.
    cell.refreshUI(core::Value{{"curl", 5}});
    tap();
    cell.refreshUI(core::Value::object());
    tap();
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(AppRecommendSceneTest, LeftBeforeTheReplyTheScreenTakesItsIndicatorAlong) {
    // The reply is held, so the pop happens while the request is still pending.
    serve(json(R"({"code":0,"value":[{"sname":"记账本"}]})").held());
    const auto scene = push();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(leavingTakesTheIndicatorAlong([&] { stack->popViewControllerAnimated(true); }));

    // Released, the request still completes into the scene, which the test's pointer keeps alive.
    // The indicator must not come back.
    server.release();
    ASSERT_TRUE(waitFor([&] { return scene->items().has_value(); }));
    EXPECT_FALSE(indicatorShown());
}
