/*
 * Checks an ad view built from a picture address and three callbacks: one when the load ends, one
 * for a tap on the picture button and one for a tap on the close button. The fixture serves
 * pictures from the operator platform fixture's loopback server and counts each callback. Tests
 * can then wait for the load and check which taps reached which block.
 */
#include "shell/home/ADView.h"

#include <gtest/gtest.h>

#include "tests/common/net/OperatorPlatformFixture.h"
#include "tests/shell/home/HomeTestSupport.h"

using testsupport::OperatorPlatformTest;

namespace {

class ADViewTest : public OperatorPlatformTest {
protected:
    // Made once the program's settings are in place: the view reads the app's resources.
    void SetUp() override {
        OperatorPlatformTest::SetUp();
        // The frame is a 375-point square, and the layout test's numbers are computed from it.
        view = ADView::create({0, 0, 375, 375});
    }

    std::shared_ptr<ADView> view;
    int completes = 0, details = 0, closes = 0;

    void refresh(const std::string& path) {
        // Each block only bumps its own counter, so a count shows how many times that block ran.
        view->refreshUI(server.url(path), [this] { ++completes; }, [this] { ++details; }, [this] { ++closes; });
    }
};

}  // namespace

TEST_F(ADViewTest, ThePictureLandsOnTheButtonAndEachButtonHasItsBlock) {
    server.route("GET", "/ad.png", testsupport::pngReply());
    refresh("/ad.png");
    // The load is asynchronous; waitFor polls until the completion block has run once.
    ASSERT_TRUE(waitFor([&] { return completes == 1; }));
    EXPECT_NE(view->btn()->backgroundImageForState(ui::ControlStateNormal), nullptr);

    view->btn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    view->closebtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Close is tapped twice and reported twice; the detail block runs once and the completion does
    // not run again.
    view->closebtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(details, 1);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(completes, 1);
}

TEST_F(ADViewTest, AFailedLoadStillCompletesAndLeavesTheButtonWhite) {
    // No route answers this path, yet the completion still runs.
    refresh("/missing.png");
    ASSERT_TRUE(waitFor([&] { return completes == 1; }));
    EXPECT_EQ(view->btn()->backgroundImageForState(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(view->btn()->backgroundColor(), ui::Color::whiteColor());
}

TEST_F(ADViewTest, ThePictureKeepsItsShapeAndTheCloseButtonSitsOnItsCorner) {
    const auto picture = view->btn()->frame();
    EXPECT_DOUBLE_EQ(picture.x(), 16);
    EXPECT_DOUBLE_EQ(picture.width(), 375 - 32);
    // The picture keeps a 493:330 shape inside 16-point margins: a width of 343 gives a height of
    // about 229.6, centred at 187.5.
    EXPECT_NEAR(picture.height(), (375 - 32) * 330.0 / 493, 1e-9);
    EXPECT_NEAR(picture.midY(), 375 / 2.0, 1e-9);
    const auto close = view->closebtn()->frame();
    EXPECT_DOUBLE_EQ(close.width(), 21);
    // The 21-point close button starts 15 points left of the picture's right edge and ends 15
    // points below its top, so it straddles the top-right corner.
    EXPECT_DOUBLE_EQ(close.x(), picture.maxX() - 15);
    EXPECT_DOUBLE_EQ(close.maxY(), picture.minY() + 15);
    // Being last in subviews puts the close button above the picture.
    EXPECT_EQ(view->subviews().back(), view->closebtn());
}
