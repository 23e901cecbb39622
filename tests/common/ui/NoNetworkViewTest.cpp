/*
 * Tests the NoNetworkView overlay that NoNetworkView::view builds from its interface resource. The
 * fixture puts a ReloadingScreen in a navigation stack on a visible 320 x 568 window. Showing the
 * overlay over a view sets the block that its retry button runs. Its settings button pushes a
 * NoNetworkViewController onto the stack of the screen that owns that view. The overlay holds its
 * buttons weakly, so the fixture locks them for each tap. The last test replaces the resource with
 * an empty one and expects no overlay at all.
 */
#include "common/ui/NoNetworkView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/ui/NoNetworkViewController.h"
#include "common/ui/SORefreshViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/FreshProcess.h"

namespace {

// Counts reloads, so a test can see that a retry block reached the screen.
struct ReloadingScreen : SORefreshViewController {
    int reloads = 0;
    void ReloadData() override { ++reloads; }
};

// A screen in a navigation stack on a visible 320 x 568 window.
class NoNetworkViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is set because the overlay's frame takes the whole screen size, not the
        // size of the view it covers.
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
        screen = std::make_shared<ReloadingScreen>();
        navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        overlay = NoNetworkView::view();
        ASSERT_NE(overlay, nullptr);
    }

    // Both buttons are weak references, so these return null once the overlay no longer keeps the
    // button.
    std::shared_ptr<ui::Button> retry() const { return overlay->retryButton.lock(); }
    std::shared_ptr<ui::Button> setting() const { return overlay->settingButton.lock(); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ReloadingScreen> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<NoNetworkView> overlay;
};

}  // namespace

TEST_F(NoNetworkViewTest, RetryRunsTheBlockOncePerTapAndTheOverlayStaysUntilTheBlockHidesIt) {
    int runs = 0;
    overlay->showNoNetworkViewAboveView(screen->view(), [&] { ++runs; });
    ASSERT_TRUE(ui::Touches::tap(retry()));
    ui::Touches::tap(retry());
    // Each tap runs the block once, and tapping does not hide the overlay.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(overlay->superview(), screen->view());

    // The web container's form: hide, then reload through a weak reference to the screen.
    std::weak_ptr<ReloadingScreen> weakScreen = screen;
    std::weak_ptr<NoNetworkView> weakOverlay = overlay;
    // Showing again replaces the block, so runs stays at 2. The block captures only weak
    // references, so it keeps neither the screen nor the overlay alive.
    overlay->showNoNetworkViewAboveView(screen->view(), [weakScreen, weakOverlay] {
        if (auto o = weakOverlay.lock()) o->hideNoNetworkView();
        if (auto s = weakScreen.lock()) s->ReloadData();
    });
    ui::Touches::tap(retry());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(screen->reloads, 1);
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(NoNetworkViewTest, RetryWithoutABlockOrAfterTheScreenWentDoesNothing) {
    // The window itself can host the overlay. With no block, the tap is still handled and does
    // nothing.
    overlay->showNoNetworkViewAboveView(window);
    EXPECT_TRUE(ui::Touches::tap(retry()));

    std::weak_ptr<ReloadingScreen> weakScreen;
    {
        auto gone = std::make_shared<ReloadingScreen>();
        weakScreen = gone;
        overlay->showNoNetworkViewAboveView(window, [weakScreen] {
            if (auto s = weakScreen.lock()) s->ReloadData();
        });
    }
    // The only owner went out of scope, so the block's lock now fails and the tap changes nothing.
    ASSERT_TRUE(weakScreen.expired());
    EXPECT_TRUE(ui::Touches::tap(retry()));
    EXPECT_EQ(overlay->superview(), window);
}

TEST_F(NoNetworkViewTest, ShowingCoversTheWholeScreenFromTheViewsOriginOnTopOfItsSubviews) {
    auto host = std::make_shared<ui::View>(ui::Rect{10, 80, 100, 100});
    host->addSubview(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10}));
    window->addSubview(host);
    overlay->showNoNetworkViewAboveView(host);
    // Showing twice over the same host adds the overlay only once. It is placed last, above the
    // host's own child, at the host's origin and at screen size rather than the host's 100 x 100.
    overlay->showNoNetworkViewAboveView(host);
    EXPECT_EQ(overlay->frame(), (ui::Rect{0, 0, 320, 568}));
    ASSERT_EQ(host->subviews().size(), 2u);
    EXPECT_EQ(host->subviews().back(), overlay);

    // A null view leaves the overlay where it already was.
    overlay->showNoNetworkViewAboveView(nullptr);
    EXPECT_EQ(overlay->superview(), host);
}

TEST_F(NoNetworkViewTest, SettingsPushesTheNetworkHelpPageOnTheScreensStack) {
    overlay->showNoNetworkViewAboveView(screen->view());
    // viewController is the screen whose view the overlay covers, and the settings tap pushes onto
    // that screen's stack.
    EXPECT_EQ(overlay->viewController(), screen);
    ASSERT_TRUE(ui::Touches::tap(setting()));
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto help = std::dynamic_pointer_cast<NoNetworkViewController>(navigation->topViewController());
    ASSERT_NE(help, nullptr);
    help->view();
    EXPECT_EQ(help->title(), "网络异常");
}

TEST_F(NoNetworkViewTest, SettingsOutsideAnyScreenDoesNothing) {
    auto loose = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
    window->addSubview(loose);
    overlay->showNoNetworkViewAboveView(loose);
    // The loose view belongs to no controller, so the settings tap is handled but nothing is
    // pushed.
    EXPECT_EQ(overlay->viewController(), nullptr);
    EXPECT_TRUE(ui::Touches::tap(setting()));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(NoNetworkViewTest, BothButtonsGetARoundedGreenBorder) {
    overlay->showNoNetworkViewAboveView(screen->view());
    overlay->layoutIfNeeded();
    for (const auto& button : {retry(), setting()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->layer().borderWidth, 1.0);
        // Both buttons get a 1-point border in this colour, a 5-point corner radius and clipping.
        EXPECT_EQ(button->layer().borderColor, ui::Color::rgb255(54, 202, 138));
        EXPECT_EQ(button->layer().cornerRadius, 5.0);
        EXPECT_TRUE(button->clipsToBounds());
    }
}

// Replaces the app's interface resource for the rest of its process, so in a process of its own.
TEST(NoNetworkView, AnInterfaceResourceWithoutObjectsGivesNoOverlay) {
    testsupport::inFreshProcess([] {
        // Registering an empty resource under the overlay's name makes view() return null instead
        // of failing.
        ui::Nib::registerNib("NoNetworkView", [](const std::shared_ptr<ui::ViewController>&) {
            return std::vector<std::shared_ptr<ui::View>>{};
        });
        EXPECT_EQ(NoNetworkView::view(), nullptr);
    });
}
