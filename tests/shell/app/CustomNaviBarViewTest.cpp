/*
 * Tests the custom navigation bar on a 320 wide screen: left, title and right slots whose frames
 * come from the screen width, and picture and title buttons made for those slots. Covers hide the
 * bar items while they are shown, and the back button pops only a parent screen it was given. A
 * controller subclass checks that the bar operations a screen calls are ignored while it has no
 * bar. With a bar set, appearing brings the bar to the front.
 */
#include "shell/app/CustomNaviBarView.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/app/CustomNavigationController.h"
#include "shell/app/CustomViewController.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestResources.h"

using testsupport::manualClock;

namespace {

class CustomNaviBarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Picture sizes come from an images.json in a fresh resource folder, so the button tests
        // see only the three pictures declared here.
        const auto folder = testsupport::useResources({});
        std::ofstream(folder / "images.json") << R"({"pic20": {"width": 20, "height": 20},
                                                      "pic49": {"width": 49, "height": 39},
                                                      "wide": {"width": 60, "height": 30}})";
        // Every expected frame below is worked out for this 320 wide screen.
        ui::Screen::mainScreen().setSize({320, 568});
        bar = CustomNaviBarView::create({0, 0, 320, 64});
    }

    static bool hidden(const std::shared_ptr<ui::View>& view) { return view->isHidden(); }

    std::shared_ptr<CustomNaviBarView> bar;
};

// Exposes the controller's bar setter so a test can give a screen its bar.
class BarScreen : public CustomViewController {
public:
    void adopt(std::shared_ptr<CustomNaviBarView> bar) { setM_viewNaviBar(std::move(bar)); }
};

}  // namespace

TEST_F(CustomNaviBarViewTest, GeometryFollowsTheScreenWidth) {
    // At width 320 the side slots are 50 wide and 10 from each edge, so the right one starts at
    // 320 - 60 = 260. The title fills the 190 between them, starting at 65, and all three sit at y
    // 22 with height 40.
    EXPECT_EQ(CustomNaviBarView::titleViewFrame(), (ui::Rect{65, 22, 190, 40}));
    EXPECT_EQ(CustomNaviBarView::rightBtnFrame(), (ui::Rect{260, 22, 50, 40}));
    EXPECT_EQ(CustomNaviBarView::leftBtnFrame(), (ui::Rect{10, 22, 50, 40}));
    EXPECT_EQ(CustomNaviBarView::barSize(), (ui::Size{320, 0}));
    EXPECT_EQ(bar->m_labelTitle()->frame(), CustomNaviBarView::titleViewFrame());
    // A new bar's left slot holds its back button.
    EXPECT_EQ(bar->m_btnLeft(), bar->m_btnBack());
    EXPECT_EQ(bar->m_btnBack()->frame(), CustomNaviBarView::leftBtnFrame());
    EXPECT_EQ(bar->m_imgViewBg()->frame(), bar->bounds());
}

TEST_F(CustomNaviBarViewTest, PictureButtonsAreCentredInTheirSlotAndTakeTheNormalPictureForMissingStates) {
    // The pictures are this fixture's own, and the app reads its picture sizes once per process.
    testsupport::inFreshProcess([] {
        const struct {
            const char* picture;
            ui::EdgeInsets image;
            ui::EdgeInsets title;
        } cases[] = {
            {"pic20", {5, 7.5, 5, 7.5}, {5, -20, 5, 7.5}},
            {"pic49", {0, 0, 0, 0}, {0, -49, 0, 0}},
            {"wide", {2.5, 0, 2.5, 0}, {2.5, -60, 2.5, 0}},
        };
        for (const auto& c : cases) {
            auto button = CustomNaviBarView::createImgNaviBarBtnByImgNormal(c.picture, std::nullopt, {});
            EXPECT_EQ(button->imageEdgeInsets, c.image) << c.picture;
            EXPECT_EQ(button->titleEdgeInsets, c.title) << c.picture;
            // With no highlighted picture given, the highlighted and selected states both take the
            // normal picture.
            EXPECT_EQ(button->imageForState(ui::ControlStateHighlighted)->name(), c.picture);
            EXPECT_EQ(button->imageForState(ui::ControlStateSelected)->name(), c.picture);
        }
        int taps = 0;
        // A highlighted picture that is given is used for that state, and the action runs once per
        // touch-up.
        auto button = CustomNaviBarView::createImgNaviBarBtnByImgNormal("pic20", std::string("pic49"), [&] { ++taps; });
        EXPECT_EQ(button->imageForState(ui::ControlStateHighlighted)->name(), "pic49");
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_EQ(taps, 1);
    });
}

TEST_F(CustomNaviBarViewTest, SlotsTakeOneButtonEachAndAnEmptySlotStaysEmpty) {
    auto other = CustomNaviBarView::createNormalNaviBarBtnByTitle("完成", {});
    EXPECT_EQ(other->currentTitle(), "完成");
    // Setting a left button takes the back button off the bar and puts the new one in the left
    // slot frame.
    bar->setLeftBtn(other);
    EXPECT_FALSE(bar->m_btnBack()->superview());
    EXPECT_EQ(other->superview(), bar);
    EXPECT_EQ(other->frame(), CustomNaviBarView::leftBtnFrame());
    // Null empties the slot and removes the button that was there.
    bar->setLeftBtn(nullptr);
    EXPECT_FALSE(other->superview());
    EXPECT_FALSE(bar->m_btnLeft());
    // The same button moved to the right slot takes the right slot frame.
    bar->setRightBtn(other);
    EXPECT_EQ(other->frame(), CustomNaviBarView::rightBtnFrame());
}

TEST_F(CustomNaviBarViewTest, CoversHideTheItemsAndRemovingOneShowsAllFourAgain) {
    auto right = CustomNaviBarView::createNormalNaviBarBtnByTitle("右", {});
    bar->setRightBtn(right);
    auto cover = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    // While this cover is on the bar at alpha 1, it hides the back button, the right button and
    // the title.
    bar->showCoverView(cover, true);
    EXPECT_TRUE(hidden(bar->m_btnBack()) && hidden(right) && hidden(bar->m_labelTitle()));
    EXPECT_EQ(cover->superview(), bar);
    EXPECT_EQ(cover->alpha(), 1);
    bar->hideCoverView(cover);
    EXPECT_FALSE(cover->superview());
    EXPECT_FALSE(hidden(bar->m_btnBack()) || hidden(right) || hidden(bar->m_labelTitle()));

    // Removing a cover shows the items again, even one hidden by hand before the cover came, as
    // the right button is here.
    right->setHidden(true);
    bar->showCoverViewOnTitleView(cover);
    EXPECT_TRUE(hidden(bar->m_labelTitle()));
    EXPECT_FALSE(hidden(bar->m_btnBack()));
    // The title cover is the title frame inset by 10 at each side and 4 at top and bottom: 65 + 10
    // = 75, 22 + 4 = 26, 190 - 20 = 170, 40 - 8 = 32.
    EXPECT_EQ(cover->frame(), (ui::Rect{75, 26, 170, 32}));
    bar->hideCoverView(cover);
    EXPECT_FALSE(hidden(right) || hidden(bar->m_labelTitle()));

    // A cover already gone only brings the items back.
    bar->hideOriginalBarItem(true, false);
    bar->hideCoverView(cover);
    EXPECT_FALSE(hidden(bar->m_btnBack()));
    // A null cover hides nothing.
    bar->showCoverView(nullptr, false);
    EXPECT_FALSE(hidden(bar->m_btnBack()));
}

TEST_F(CustomNaviBarViewTest, AnimatedHidingChangesTheHiddenFlagsWhenTheFadeEnds) {
    // Hiding drops alpha to 0 at once but sets the hidden flag only when the 0.3 second fade ends;
    // showing likewise clears the flag only at the end.
    bar->hideOriginalBarItem(true, true);
    EXPECT_EQ(bar->m_labelTitle()->alpha(), 0);
    EXPECT_FALSE(hidden(bar->m_labelTitle()));
    manualClock().advance(0.3);
    EXPECT_TRUE(hidden(bar->m_labelTitle()));
    bar->hideOriginalBarItem(false, true);
    EXPECT_EQ(bar->m_btnBack()->alpha(), 1);
    EXPECT_TRUE(hidden(bar->m_btnBack()));
    manualClock().advance(0.3);
    EXPECT_FALSE(hidden(bar->m_btnBack()));
}

TEST_F(CustomNaviBarViewTest, TheBackButtonPopsTheParentScreenOnlyWhenOneIsSet) {
    auto root = std::make_shared<ui::ViewController>();
    auto top = std::make_shared<ui::ViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(root);
    navigation->pushViewController(top, false);
    // Without a parent controller the back button does nothing; with one set, it pops that
    // controller off its stack.
    bar->m_btnBack()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(navigation->topViewController(), top);
    bar->setM_viewCtrlParent(top);
    bar->m_btnBack()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(CustomNaviBarViewTest, AScreenWithoutABarIgnoresEveryBarOperation) {
    auto screen = std::make_shared<BarScreen>();
    // Loading the view turns off extended edges and automatic scroll insets.
    screen->view();
    EXPECT_EQ(screen->edgesForExtendedLayout, ui::RectEdgeNone);
    EXPECT_FALSE(screen->automaticallyAdjustsScrollViewInsets);
    // While no bar is set, none of these calls adds a view or keeps a title.
    screen->setNaviBarTitle("标题");
    screen->hideNaviBar(true);
    screen->setNaviBarLeftBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle("左", {}));
    screen->naviBarAddCoverView(std::make_shared<ui::View>());
    screen->naviBarRemoveCoverView(nullptr);
    screen->bringNaviBarToTopmost();
    EXPECT_EQ(screen->naviBarTitle(), std::nullopt);
    EXPECT_TRUE(screen->view()->subviews().empty());

    screen->adopt(bar);
    // The bar lies under a later view until viewWillAppear brings it back to the top.
    screen->view()->addSubview(bar);
    screen->view()->addSubview(std::make_shared<ui::View>());
    screen->setNaviBarTitle("标题");
    EXPECT_EQ(screen->naviBarTitle(), "标题");
    screen->viewWillAppear(false);
    EXPECT_EQ(screen->view()->subviews().back(), bar);
    auto cover = std::make_shared<ui::View>();
    screen->naviBarAddCoverViewOnTitleView(cover);
    EXPECT_EQ(cover->superview(), bar);
    screen->naviBarRemoveCoverView(cover);
    EXPECT_FALSE(cover->superview());

    auto navigation = std::make_shared<CustomNavigationController>(screen);
    // The CustomNavigationController holding the screen turns off its interactive pop gesture when
    // told the screen cannot be dragged back.
    screen->navigationCanDragBack(false);
    EXPECT_FALSE(navigation->interactivePopGestureEnabled);
}
