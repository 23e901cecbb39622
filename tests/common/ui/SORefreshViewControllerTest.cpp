/*
 * Tests SORefreshViewController through GoodsList, a subclass that adds a 320×400 scroll view as
 * its scrollContentView and counts scroll callbacks. The fixture puts the screen as root of a
 * 320×568 key window. place() gives navigation bar buttons an on-screen frame so that simulated
 * taps reach them. The cases cover the title initialiser, the right and left bar item blocks, the
 * no-network hint closing the blocking indicator, and the scroll view's setup. Two plain TESTs
 * build a screen with no window and call view() to load it, then check the top offset and the
 * cache file path.
 */
#include "common/ui/SORefreshViewController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/ui/HUD.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Sets scrollContentView only after the base viewDidLoad has run and the table is added. The
// scroll view test expects the base class to configure it anyway by the first appearance.
struct GoodsList : SORefreshViewController {
    using SORefreshViewController::SORefreshViewController;
    std::shared_ptr<ui::ScrollView> table = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 400});
    int scrolls = 0;
    void viewDidLoad() override {
        SORefreshViewController::viewDidLoad();
        view()->addSubview(table);
        scrollContentView = table;
    }
    void scrollViewDidScroll(ui::ScrollView&) override { ++scrolls; }
    // Exposes the base class's _dataCachefile to the cache file test.
    const std::string& cacheFile() const { return _dataCachefile; }
};

// Copies the current device facts, changes only the system version and writes them back.
void useSystemVersion(const std::string& version) {
    auto facts = device::DeviceInfo::current();
    facts.systemVersion = version;
    device::DeviceInfo::setCurrent(facts);
}

class SORefreshViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
        screen = std::make_shared<GoodsList>("商品");
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    // Puts a bar button where a finger can reach it.
    void place(const std::shared_ptr<ui::Button>& button, double x) {
        ui::Rect f = button->frame();
        f.origin = {x, 100};
        // Left items come with zero width (see the left button test), so they get 60 points; a
        // zero-width frame could not be hit by a tap.
        if (f.size.width == 0) f.size.width = 60;
        button->setFrame(f);
        screen->view()->addSubview(button);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<GoodsList> screen;
};

}  // namespace

TEST_F(SORefreshViewControllerTest, TheTitleInitialiserTitlesAPlainWhiteScreen) {
    EXPECT_EQ(screen->title(), "商品");
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::whiteColor());
    EXPECT_FALSE(screen->bLoadDataFailed);
}

// A second setNaviBarRightItem replaces the block, and both buttons run that latest block: two
// taps give second == 2 and first == 0.
TEST_F(SORefreshViewControllerTest, OnlyTheLatestRightBlockRunsWhicheverRightButtonIsTapped) {
    int first = 0, second = 0;
    auto one = screen->setNaviBarRightItem("编辑", [&] { ++first; });
    auto two = screen->setNaviBarRightItem("完成", [&] { ++second; });
    EXPECT_EQ(one->frame(), (ui::Rect{0, 0, 80, 40}));
    EXPECT_EQ(one->titleForState(ui::ControlStateNormal), "编辑");
    EXPECT_EQ(one->titleColorForState(ui::ControlStateNormal), ui::Color::whiteColor());
    EXPECT_EQ(one->titleLabel()->font().pointSize, 15);
    place(one, 0);
    place(two, 100);
    ASSERT_TRUE(ui::Touches::tap(one));
    ui::Touches::tap(two);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(SORefreshViewControllerTest, TheLeftButtonRunsTheLeftBlockOnceTheCallerSizesIt) {
    int left = 0;
    auto button = screen->setNaviBarLeftItem("返回", [&] { ++left; });
    // Width 0 until the caller sizes it, which place() does before the tap.
    EXPECT_EQ(button->frame(), (ui::Rect{0, 0, 0, 40}));
    EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal), ui::Color::blackColor());
    EXPECT_EQ(button->titleLabel()->font().pointSize, 14);
    ASSERT_NE(button->backgroundImageForState(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateNormal)->name(), "btnBuyNormal");
    place(button, 0);
    ASSERT_TRUE(ui::Touches::tap(button));
    EXPECT_EQ(left, 1);
}

TEST_F(SORefreshViewControllerTest, ATapWithoutABlockDoesNothingAndAButtonOutlivingItsScreenIsHarmless) {
    // An empty block: the tap is still delivered and nothing runs.
    auto button = screen->setNaviBarRightItem("编辑", {});
    place(button, 0);
    EXPECT_TRUE(ui::Touches::tap(button));

    // The temporary GoodsList is destroyed at the end of this statement, so the button outlives
    // its screen; touch up inside must then not run the block, or FAIL reports it.
    auto orphan = std::make_shared<GoodsList>()->setNaviBarRightItem("x", [] { FAIL() << "the screen has gone"; });
    orphan->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

TEST_F(SORefreshViewControllerTest, TheNoNetworkHintHidesTheBlockingIndicator) {
    auto indicator = HUD::showUIBlockingIndicator();
    ASSERT_NE(indicator, nullptr);
    // With false the indicator keeps showing; only the true call below starts hiding it.
    screen->showNoNetHintView(false);
    EXPECT_FALSE(indicator->isHiding());
    screen->showNoNetHintView(true);
    // Moves the manual clock just past the HUD fade so that the indicator has been removed from
    // its superview.
    testsupport::manualClock().advance(ui::ProgressHUD::fadeDuration + 0.01);
    EXPECT_EQ(indicator->superview(), nullptr);
}

TEST_F(SORefreshViewControllerTest, TheConfiguredScrollViewReportsToTheScreenFromItsFirstAppearance) {
    auto table = screen->table;
    EXPECT_EQ(table->tag, SORefreshViewController::scrollContentViewTag);
    // Checked against both the constant and the literal, so the tag value is pinned.
    EXPECT_EQ(table->tag, 101);
    EXPECT_FALSE(table->delaysContentTouches);
    EXPECT_EQ(table->scrollDelegate().lock(), std::static_pointer_cast<ui::ScrollViewDelegate>(screen));
    // One offset change must produce exactly one scrollViewDidScroll on the screen.
    table->setContentOffset({0, 30});
    EXPECT_EQ(screen->scrolls, 1);
}

TEST(SORefreshViewController, TheTopOffsetIsTwentyOnlyBeforeSystemSeven) {
    // Version 6.1 gives a top of 20; 7.0 and 10.3 give 0. view() loads the screen before orginTop
    // is read.
    for (const auto& [version, top] : {std::pair{"6.1", 20.0}, {"7.0", 0.0}, {"10.3", 0.0}}) {
        useSystemVersion(version);
        auto screen = std::make_shared<GoodsList>();
        screen->view();
        EXPECT_EQ(screen->orginTop(), top) << version;
    }
}

TEST(SORefreshViewController, TheCacheFileIsNamedAfterTheScreensClassInTheCacheFolder) {
    auto screen = std::make_shared<GoodsList>();
    screen->view();
    const std::filesystem::path file = screen->cacheFile();
    // The class name plus ".db", in a folder named "cachem". Loading creates the folder but writes
    // no file yet.
    EXPECT_EQ(file.filename(), "GoodsList.db");
    EXPECT_EQ(file.parent_path().filename(), "cachem");
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(file));
}
