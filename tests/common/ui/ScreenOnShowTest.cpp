/*
 * Tests ScreenOnShow, a watch on a view controller that reports whether that screen is still on
 * show and runs an optional callback once when it starts to disappear. The fixture extends
 * TwoTabWindowTest by pushing the watched screen on the first tab. ways() lists four pairs of
 * actions, each taking the screen off show and bringing it back. Each loop rebuilds the window per
 * case so that cases don't leak state into each other. The checks also cover copies, a return to
 * show, a watch taken while away, and a screen never shown.
 */
#include "common/ui/ScreenOnShow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/common/ui/TwoTabWindowTest.h"

namespace {

// The screen under watch, pushed on the first of two tabs.
class ScreenOnShowTest : public testsupport::TwoTabWindowTest {
protected:
    void makeWindow() override {
        TwoTabWindowTest::makeWindow();
        screen = std::make_shared<ui::ViewController>();
        first->pushViewController(screen, false);
    }

    struct Way {
        std::string way;
        std::function<void()> leave;
        std::function<void()> comeBack;
    };
    // Every way the screen leaves the show, and comes back.
    std::vector<Way> ways() {
        // The lambdas capture this by reference, so they act on the first, tabs and screen current
        // when called, which makeWindow replaces on each loop. Leaving is animated, so the lapse
        // is checked as the screen begins to disappear.
        return {
            {"covered by a push", [&] { first->pushViewController(std::make_shared<ui::ViewController>(), true); },
             [&] { first->popViewControllerAnimated(false); }},
            {"another tab chosen", [&] { tabs->userSelectedIndex(1); }, [&] { tabs->userSelectedIndex(0); }},
            {"covered by a presented screen", [&] { screen->presentViewController(std::make_shared<ui::ViewController>(), true); },
             [&] { screen->dismissViewControllerAnimated(false); }},
            {"popped", [&] { first->popViewControllerAnimated(true); }, [&] { first->pushViewController(screen, false); }},
        };
    }

    std::shared_ptr<ui::ViewController> screen;
};

}  // namespace

TEST_F(ScreenOnShowTest, LapsesForGoodOnceItsScreenBeginsToDisappearInAnyWay) {
    for (const auto& c : ways()) {
        SCOPED_TRACE(c.way);
        // Builds a fresh window for this case, on top of the one SetUp made.
        makeWindow();
        int leavings = 0;
        const ScreenOnShow watch(*screen, [&] { ++leavings; });
        // Made before the screen leaves; after the leave it reports lapsed as well, so copies
        // share the watch's state.
        const ScreenOnShow copy = watch;
        // A screen presented over part of it leaves it on show.
        auto overlay = std::make_shared<ui::ViewController>();
        // OverFullScreen keeps the presenting screen on show, so presenting and dismissing it must
        // not lapse the watch.
        overlay->modalPresentationStyle = ui::ModalPresentationStyle::OverFullScreen;
        screen->presentViewController(overlay, false);
        overlay->dismissViewControllerAnimated(false);
        EXPECT_TRUE(watch.stillOnShow());
        EXPECT_EQ(leavings, 0);

        c.leave();
        EXPECT_FALSE(watch.stillOnShow());
        EXPECT_FALSE(copy.stillOnShow());
        EXPECT_EQ(leavings, 1) << "what goes with the screen goes as it begins to disappear";
        c.comeBack();
        ASSERT_TRUE(screen->isVisible());
        EXPECT_FALSE(watch.stillOnShow()) << "the person left: the answer is dropped, not kept for the return";
        // A fresh watch taken after the return reports true, while the old one stays lapsed.
        EXPECT_TRUE(ScreenOnShow(*screen).stillOnShow()) << "a new ask from the screen back on show acts";
        // Leaving a second time must not run the old callback again.
        c.leave();
        EXPECT_EQ(leavings, 1) << "once only";
    }
}

TEST_F(ScreenOnShowTest, AWatchTakenWhileItsScreenIsNotOnShowHasLapsedFromTheStart) {
    for (const auto& c : ways()) {
        SCOPED_TRACE(c.way);
        makeWindow();
        // Taken only after the screen has left, so the watch is lapsed from the start and its
        // callback never runs.
        c.leave();
        int leavings = 0;
        const ScreenOnShow watch(*screen, [&] { ++leavings; });
        EXPECT_FALSE(watch.stillOnShow());
        c.comeBack();
        EXPECT_FALSE(watch.stillOnShow()) << "asked while away: nothing is kept for the return";
        c.leave();
        EXPECT_EQ(leavings, 0);
    }
    const auto neverShown = std::make_shared<ui::ViewController>();
    // Both a controller that was never in a window and a default-made watch report false.
    EXPECT_FALSE(ScreenOnShow(*neverShown).stillOnShow());
    EXPECT_FALSE(ScreenOnShow().stillOnShow());
}
