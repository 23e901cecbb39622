#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace ui {

class PageViewController;

enum class PageViewControllerNavigationDirection { Forward, Reverse };
enum class PageViewControllerTransitionStyle { PageCurl, Scroll };
enum class PageViewControllerNavigationOrientation { Horizontal, Vertical };

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    // The page before or after `controller`; nothing ends the pages on that side.
    virtual std::shared_ptr<ViewController> viewControllerBefore(PageViewController&, ViewController& controller) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfter(PageViewController&, ViewController& controller) = 0;
};

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    // After a swipe: `completed` is false when the user let the page fall back.
    virtual void didFinishAnimating(PageViewController&, bool /*finished*/,
                                    const std::vector<std::shared_ptr<ViewController>>& /*previousViewControllers*/,
                                    bool /*transitionCompleted*/) {}
};

// Shows one page (a child controller) at a time; the user swipes to the page its data source
// gives before or after the current one. Pages set in code do not tell the delegate.
class PageViewController : public ViewController {
public:
    PageViewController(PageViewControllerTransitionStyle style, PageViewControllerNavigationOrientation orientation);

    PageViewControllerTransitionStyle transitionStyle() const { return style_; }
    PageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }
    std::weak_ptr<PageViewControllerDataSource> dataSource;
    std::weak_ptr<PageViewControllerDelegate> delegate;

    // The page shown (one, or none before the first is set).
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                            PageViewControllerNavigationDirection direction, bool animated);
    PageViewControllerNavigationDirection lastDirection() const { return lastDirection_; }

    // The user swipes towards the next (forward) or previous page; with `completes` false the swipe
    // is let go halfway. Answers whether there was a page to swipe to.
    bool swipe(PageViewControllerNavigationDirection direction, bool completes = true);

private:
    void show(const std::shared_ptr<ViewController>& page);

    PageViewControllerTransitionStyle style_;
    PageViewControllerNavigationOrientation orientation_;
    PageViewControllerNavigationDirection lastDirection_ = PageViewControllerNavigationDirection::Forward;
};

}  // namespace ui
