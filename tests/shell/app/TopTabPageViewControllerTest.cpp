/*
 * Exercises a pager controller that puts a caller-given strip view on top and a horizontal page
 * view controller below it, with a page indicator and a delegate that is told of page changes. The
 * fixture's show() builds each test's starting state in a set order: strip frame, strip, pages,
 * delegate, then the window, whose key-and-visible step loads the pager and shows the first page.
 * Tests then drive the pager in three ways: swipes on the inner page view controller,
 * setSelectedPageIndex in code, and the indicator's value. They read back which page is current,
 * what the recorder heard and where the indicator stands.
 */
#include "shell/app/TopTabPageViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Keeps every index the pager reports, in the order it arrives, so a test can compare the whole
// sequence, such as {1, 2} after two forward swipes.
struct SelectionRecorder : TopTabPageViewControllerDelegate {
    void TopTabViewController(TopTabPageViewController&, std::size_t index) override { heard.push_back(index); }
    std::vector<std::size_t> heard;
};

class TopTabPageViewControllerTest : public ::testing::Test {
protected:
    // A pager with a 40-point strip and `count` pages, on screen.
    void show(int count) {
        // The strip is given a 100-point width here; the first test expects the pager to replace
        // it with the screen width while keeping y 20 and height 40.
        strip->setFrame({0, 20, 100, 40});
        pager->setTopView(strip);
        std::vector<std::shared_ptr<ui::ViewController>> pages;
        // Each page is a bare controller; tests tell pages apart only by pointer identity, through
        // page(i).
        for (int i = 0; i < count; ++i) pages.push_back(std::make_shared<ui::ViewController>());
        pager->setViewControllersArray(pages);
        pager->setDelegateTopTab(recorder);
        // The pager loads and shows page 0 only once the window is key and visible, so everything
        // set above is in place by then.
        window->setRootViewController(pager);
        window->makeKeyAndVisible();
    }
    // The page on show is the last entry of the inner controller's current list; an empty list
    // gives null, which the zero-page test relies on.
    std::shared_ptr<ui::ViewController> shown() const {
        const auto& current = pager->pageViewController()->viewControllers();
        return current.empty() ? nullptr : current.back();
    }
    // There is no bounds check: callers pass an index below the count given to show().
    const std::shared_ptr<ui::ViewController>& page(int i) const { return pager->viewControllersArray()[i]; }

    std::shared_ptr<ui::View> strip = std::make_shared<ui::View>();
    std::shared_ptr<TopTabPageViewController> pager = std::make_shared<TopTabPageViewController>();
    std::shared_ptr<SelectionRecorder> recorder = std::make_shared<SelectionRecorder>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

using Direction = ui::PageViewControllerNavigationDirection;

}  // namespace

TEST_F(TopTabPageViewControllerTest, TheStripSpansTheScreenAndThePagesFillTheRestBelowIt) {
    show(2);
    const auto screen = pager->view()->bounds();
    EXPECT_EQ(pager->topHintView(), strip);
    EXPECT_EQ(strip->frame(), (ui::Rect{0, 20, screen.size.width, 40}));
    // The content area starts at the strip's height, 40, and takes the rest; on a view 568 points
    // high it would be 528 high.
    EXPECT_EQ(pager->contentContainer()->frame(), (ui::Rect{0, 40, screen.size.width, screen.size.height - 40}));
    EXPECT_EQ(pager->pageViewController()->parentViewController(), pager);
    EXPECT_EQ(pager->pageViewController()->view()->superview(), pager->contentContainer());
    EXPECT_EQ(pager->pageViewController()->navigationOrientation(), ui::PageViewControllerNavigationOrientation::Horizontal);
    EXPECT_EQ(pager->pageControl()->backgroundColor(), ui::Color::rgb255(69, 69, 69));
    // The indicator is styled but never added to the view tree.
    EXPECT_FALSE(pager->pageControl()->superview());
    EXPECT_EQ(shown(), page(0));
}

TEST_F(TopTabPageViewControllerTest, WithoutPagesNothingShowsAndSelectingIsIgnored) {
    show(0);
    EXPECT_FALSE(shown());
    // With no pages, index 0 is out of range, so nothing is shown and no controller is selected.
    pager->setSelectedPageIndex(0, false);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(pager->selectedController());
    EXPECT_FALSE(pager->pageViewController()->swipe(Direction::Forward));
}

TEST_F(TopTabPageViewControllerTest, SwipesStopAtBothEndsAndOnlyCompletedOnesMoveTheIndicator) {
    show(3);
    // show() leaves the indicator without a page count, so tests that check its position set the
    // count by hand.
    pager->pageControl()->setNumberOfPages(3);
    auto& pages = *pager->pageViewController();
    EXPECT_FALSE(pages.swipe(Direction::Reverse));
    // A swipe that starts but does not complete still returns true. It leaves page 0 on show,
    // tells the delegate nothing and leaves the indicator at 0.
    EXPECT_TRUE(pages.swipe(Direction::Forward, false));
    EXPECT_EQ(shown(), page(0));
    EXPECT_TRUE(recorder->heard.empty());
    EXPECT_EQ(pager->pageControl()->currentPage(), 0);

    EXPECT_TRUE(pages.swipe(Direction::Forward));
    EXPECT_TRUE(pages.swipe(Direction::Forward));
    // At the last page a further forward swipe is refused and returns false, just as the reverse
    // swipe was at page 0.
    EXPECT_FALSE(pages.swipe(Direction::Forward));
    EXPECT_EQ(shown(), page(2));
    // There is one report per completed swipe: 0 to 1, then 1 to 2.
    EXPECT_EQ(recorder->heard, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(pager->pageControl()->currentPage(), 2);
    EXPECT_EQ(pager->selectedController(), page(2));

    EXPECT_TRUE(pages.swipe(Direction::Reverse));
    EXPECT_EQ(recorder->heard.back(), 1u);
}

TEST_F(TopTabPageViewControllerTest, SelectingInCodeChecksTheIndexAndAppearingShowsTheFirstPageAgain) {
    show(3);
    pager->pageControl()->setNumberOfPages(3);
    // With three pages, index 3 is out of range and ignored, while index 2 is taken. A selection
    // made in code moves the indicator but is never reported to the delegate.
    pager->setSelectedPageIndex(3, true);
    EXPECT_EQ(shown(), page(0));
    pager->setSelectedPageIndex(2, true);
    EXPECT_EQ(shown(), page(2));
    EXPECT_EQ(pager->pageControl()->currentPage(), 2);
    EXPECT_TRUE(recorder->heard.empty());

    // A disappear-then-appear cycle without animation takes the pager from page 2 back to page 0.
    pager->beginAppearanceTransition(false, false);
    pager->endAppearanceTransition();
    pager->beginAppearanceTransition(true, false);
    pager->endAppearanceTransition();
    EXPECT_EQ(shown(), page(0));
}

TEST_F(TopTabPageViewControllerTest, AnIndicatorWithoutAPageCountKeepsTheFirstPageSelected) {
    show(3);
    // Without a page count the indicator cannot move to 2, and the selected controller stays page
    // 0 though page 2 was asked for.
    pager->setSelectedPageIndex(2, false);
    EXPECT_EQ(pager->pageControl()->currentPage(), 0);
    EXPECT_EQ(pager->selectedController(), page(0));
}

TEST_F(TopTabPageViewControllerTest, TheIndicatorTurnsPagesInItsDirection) {
    show(3);
    pager->pageControl()->setNumberOfPages(3);
    pager->pageControl()->setCurrentPage(2);
    // Going from 0 to 2 turns forward and from 2 to 1 turns in reverse, so the direction follows
    // the sign of the index change.
    pager->pageControlValueChanged();
    EXPECT_EQ(shown(), page(2));
    EXPECT_EQ(pager->pageViewController()->lastDirection(), Direction::Forward);
    pager->pageControl()->setCurrentPage(1);
    pager->pageControlValueChanged();
    EXPECT_EQ(shown(), page(1));
    EXPECT_EQ(pager->pageViewController()->lastDirection(), Direction::Reverse);
}

TEST_F(TopTabPageViewControllerTest, HidingTheIndicatorFadesItAndHidesItAtOnce) {
    show(1);
    // Both paths are checked: the hidden flag and the alpha are set at once whether or not the
    // change is animated.
    for (const bool animated : {false, true}) {
        pager->setPageControlHidden(true, animated);
        EXPECT_TRUE(pager->pageControl()->isHidden());
        EXPECT_EQ(pager->pageControl()->alpha(), 0);
        pager->setPageControlHidden(false, animated);
        EXPECT_FALSE(pager->pageControl()->isHidden());
        EXPECT_EQ(pager->pageControl()->alpha(), 1);
    }
}
