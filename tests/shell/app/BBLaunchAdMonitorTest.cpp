/*
 * Tests the launch advertisement monitor against a loopback server that serves a bundled PNG, with
 * time moved by a manual clock. showAdAtPath shows the cover only when the previous load
 * succeeded, and each of its loads records success or failure for the next start. showImageOnView
 * builds the cover at once: a picture button, a bottom band with logo, title and slogan, and a
 * skip button holding a countdown label. At zero the cover fades out over 0.25 seconds, then
 * leaves the host, and one remove notification is posted. Every test shares the one default
 * monitor, so its picture loads must drain before a test ends.
 */
#include "shell/app/BBLaunchAdMonitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/session/UserDefaultsUtils.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NotificationCounter.h"
#include "tests/support/TestEnvironment.h"

using testsupport::manualClock;
using testsupport::NotificationCounter;

namespace {

class BBLaunchAdMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The served bytes are a PNG from the app's own resources, so the monitor gets a picture
        // it can decode; only /ad.png is routed, so /missing.png makes a failing load.
        std::ifstream file(std::filesystem::path(VORNDAL_RESOURCES_DIR) / "images" / "btnBuyNormal.png", std::ios::binary);
        server.route("GET", "/ad.png",
                     testsupport::ScriptedReply{}
                         .withBody({std::istreambuf_iterator<char>(file), {}})
                         .withContentType("image/png"));
        // A key, visible window with a root controller gives every test a host view to cover.
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
    }
    // Waiting here keeps a load started by one test from finishing inside the next.
    void TearDown() override { EXPECT_TRUE(settle()); }

    // Runs the main loop until no load is in flight, giving up after 10.0; answers false on
    // timeout so callers can assert on it.
    bool settle() { return core::RunLoop::main().runUntil([this] { return monitor.loadsInFlight() == 0; }, 10.0); }
    std::shared_ptr<ui::View> host() { return window->rootViewController()->view(); }

    testsupport::LoopbackServer server;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    BBLaunchAdMonitor& monitor = BBLaunchAdMonitor::defaultMonitor();
    // Each counter counts the posts of one notification during a single test.
    NotificationCounter removed{BBLaunchAdMonitor::kRemoveNotification};
    NotificationCounter detail{BBLaunchAdMonitor::kShowDetailNotification};
};

}  // namespace

TEST_F(BBLaunchAdMonitorTest, AnAddressThatMakesNoUrlShowsAndLoadsNothing) {
    // A good last load is recorded, so the unusable address is the only reason nothing shows.
    UserDefaultsUtils::saveBoolValue(true, BBLaunchAdMonitor::kLoadedKey);
    const auto views = host()->subviews().size();
    monitor.showAdAtPath("not a url", host(), 3);
    EXPECT_FALSE(monitor.container());
    EXPECT_EQ(host()->subviews().size(), views);
    // Five seconds is past the 3 second interval and still no remove notification came, so no
    // countdown was started.
    manualClock().advance(5);
    EXPECT_EQ(removed.count, 0);
}

TEST_F(BBLaunchAdMonitorTest, WithoutAGoodLastLoadNothingShowsButTheLoadDecidesTheNextStart) {
    // With no good last load recorded, this call only starts a load.
    monitor.showAdAtPath(server.url("/ad.png"), host(), 3);
    EXPECT_FALSE(monitor.container());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(UserDefaultsUtils::boolValueWithKey(BBLaunchAdMonitor::kLoadedKey));
    EXPECT_TRUE(host()->subviews().empty()) << "the probe goes with its load";

    // The recorded success now shows the cover at once, while this address fails and records false
    // for the next start.
    monitor.showAdAtPath(server.url("/missing.png"), host(), 3);
    EXPECT_TRUE(monitor.container()) << "the last load was good";
    ASSERT_TRUE(settle());
    EXPECT_FALSE(UserDefaultsUtils::boolValueWithKey(BBLaunchAdMonitor::kLoadedKey));
}

TEST_F(BBLaunchAdMonitorTest, TheCountdownShowsEachSecondAndTheCoverGoesAfterItsFade) {
    // showImageOnView does not look at the last load, and the cover becomes the host's topmost
    // view.
    monitor.showImageOnView(host(), 3, server.url("/ad.png"));
    const auto cover = monitor.container();
    ASSERT_TRUE(cover);
    EXPECT_EQ(host()->subviews().back(), cover);
    const auto label = monitor.skipLbl();
    EXPECT_EQ(label->text(), "3");
    // Traced: 3 at start, 2 after one second, 1 after two, and 0 after three, when the timer is
    // dropped and the cover fades to alpha 0.
    for (const char* shown : {"2", "1"}) {
        manualClock().advance(1);
        EXPECT_EQ(label->text(), shown);
    }
    manualClock().advance(1);
    EXPECT_EQ(label->text(), "0");
    EXPECT_FALSE(monitor.timer());
    EXPECT_TRUE(cover->superview());
    EXPECT_EQ(cover->alpha(), 0);
    // After the 0.25 second fade the cover leaves the host and exactly one remove notification is
    // posted; later ticks post no more.
    manualClock().advance(0.25);
    EXPECT_FALSE(cover->superview());
    EXPECT_EQ(removed.count, 1);
    manualClock().advance(5);
    EXPECT_EQ(removed.count, 1);
    EXPECT_EQ(detail.count, 0);
}

TEST_F(BBLaunchAdMonitorTest, SkippingRemovesTheCoverAtOnceAndTheEndIsStillAnnouncedOnTime) {
    monitor.showImageOnView(host(), 3, server.url("/ad.png"));
    const auto cover = monitor.container();
    manualClock().advance(1);
    std::shared_ptr<ui::Button> skip;
    for (const auto& view : cover->subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->userInteractionEnabled) skip = button;
    }
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->currentTitle(), "跳过");
    // Skipping stops touches on the cover at once and fades it out in 0.25 seconds, but the remove
    // notification waits for the countdown: 1 + 0.25 + 1.75 = 3 seconds after the start.
    skip->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(cover->userInteractionEnabled);
    manualClock().advance(0.25);
    EXPECT_FALSE(cover->superview());
    EXPECT_EQ(removed.count, 0);
    manualClock().advance(1.75);
    EXPECT_EQ(removed.count, 1);
}

TEST_F(BBLaunchAdMonitorTest, IntervalsBelowASecondStillEndTheCountdown) {
    // Both 0 and 0.4 show 0 at once and finish within 1.25 seconds, and each pass has to clear the
    // container before the next one begins.
    for (const double seconds : {0.0, 0.4}) {
        const int before = removed.count;
        monitor.showImageOnView(host(), seconds, server.url("/ad.png"));
        EXPECT_EQ(monitor.skipLbl()->text(), "0");
        manualClock().advance(1.25);
        EXPECT_EQ(removed.count, before + 1) << seconds;
        EXPECT_FALSE(monitor.container());
    }
}

TEST_F(BBLaunchAdMonitorTest, ASecondAdvertisementReplacesTheFirstAndItsCountdown) {
    monitor.showImageOnView(host(), 3, server.url("/ad.png"));
    const auto first = monitor.container();
    manualClock().advance(1);
    // Showing again removes the first cover and restarts the countdown at 3. At 4.25 seconds only
    // one remove notification has come, from the second, so the first countdown was stopped.
    monitor.showImageOnView(host(), 3, server.url("/ad.png"));
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(monitor.skipLbl()->text(), "3");
    manualClock().advance(2);
    EXPECT_EQ(monitor.skipLbl()->text(), "1");
    manualClock().advance(1.25);
    EXPECT_EQ(removed.count, 1);
}

TEST_F(BBLaunchAdMonitorTest, TheBandAndTheSkipButtonFollowTheScreenWidth) {
    const struct {
        double width;
        double height;
        double band;
        double logoX;
    } cases[] = {{320, 568, static_cast<float>(320.0 / 360 * 100), 40 * 320.0 / 360},
                 {375, 667, static_cast<float>(375.0 / 360 * 100), 50 * 375.0 / 360}};
    for (const auto& c : cases) {
        ui::Screen::mainScreen().setSize({c.width, c.height});
        monitor.showImageOnView(host(), 3, server.url("/ad.png"));
        const auto& parts = monitor.container()->subviews();
        // The cover holds, in order, the picture button (which takes no touches), the band, and
        // the skip button.
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0]->frame(), (ui::Rect{0, 0, c.width, c.height - c.band}));
        EXPECT_FALSE(parts[0]->userInteractionEnabled);
        EXPECT_EQ(parts[1]->frame(), (ui::Rect{0, c.height - c.band, c.width, c.band}));
        const auto& band = parts[1]->subviews();
        ASSERT_EQ(band.size(), 3u);
        const auto logo = band[0]->frame();
        EXPECT_DOUBLE_EQ(logo.origin.x, c.logoX);
        // The logo is centred vertically in the band; the title lines up with its top and the
        // slogan's bottom with its bottom.
        EXPECT_DOUBLE_EQ(logo.origin.y + logo.size.height / 2, c.band / 2);
        const auto title = std::dynamic_pointer_cast<ui::Label>(band[1]);
        const auto slogan = std::dynamic_pointer_cast<ui::Label>(band[2]);
        ASSERT_TRUE(title && slogan);
        EXPECT_EQ(title->text(), BBLaunchAdMonitor::kTitle);
        EXPECT_DOUBLE_EQ(title->frame().origin.x, logo.origin.x + logo.size.width + 16 * c.width / 360);
        EXPECT_DOUBLE_EQ(title->frame().origin.y, logo.origin.y);
        EXPECT_DOUBLE_EQ(slogan->frame().origin.y + slogan->frame().size.height, logo.origin.y + logo.size.height);
        // The skip button is 45 by 45 at x = width - 63, which is 257 for 320, and its countdown
        // label sits 8 lower inside it.
        EXPECT_EQ(parts[2]->frame(), (ui::Rect{c.width - 63, 18, 45, 45}));
        EXPECT_EQ(monitor.skipLbl()->frame(), (ui::Rect{0, 8, 45, 45}));
        // Advancing 3.25 seconds ends each countdown before the next case shows.
        manualClock().advance(3.25);
    }
}

TEST_F(BBLaunchAdMonitorTest, TheAdvertisementKeepsItsAspectAndFillsItsPlace) {
    ui::Screen::mainScreen().setSize({375, 667});
    monitor.showImageOnView(host(), 3, server.url("/ad.png"));
    const auto button = std::dynamic_pointer_cast<ui::Button>(monitor.container()->subviews().front());
    ASSERT_NE(button, nullptr);
    // The picture arrives from the server asynchronously, so the test waits for the background
    // image before it records the drawing.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return button->backgroundImageForState(ui::ControlStateNormal) != nullptr; }, 10.0));
    const auto picture = button->backgroundImageForState(ui::ControlStateNormal)->size();
    const auto drawn = button->recordDrawing().operationsOfKind(ui::DrawingContext::Kind::DrawImage);
    ASSERT_EQ(drawn.size(), 1u);
    const ui::Rect place = button->bounds();
    const ui::Rect rect{drawn[0].numbers[0], drawn[0].numbers[1], drawn[0].numbers[2], drawn[0].numbers[3]};
    // The drawn rectangle keeps the picture's aspect, covers the button on both axes and is
    // centred on it; clipping hides the overflow.
    EXPECT_NEAR(rect.width() / rect.height(), picture.width / picture.height, 1e-9);
    EXPECT_TRUE(rect.width() >= place.width() && rect.height() >= place.height());
    EXPECT_DOUBLE_EQ(rect.midX(), place.midX());
    EXPECT_DOUBLE_EQ(rect.midY(), place.midY());
    EXPECT_TRUE(button->clipsToBounds());
    manualClock().advance(3.25);
}
