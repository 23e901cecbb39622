#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/PageControl.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/ViewController.h"

class TopTabPageViewController;

// Hears which page a completed swipe brought.
class TopTabPageViewControllerDelegate {
public:
    virtual ~TopTabPageViewControllerDelegate() = default;
    virtual void TopTabViewController(TopTabPageViewController& /*pager*/, std::size_t /*selectedIndex*/) {}
};

// A container screen: the owner's strip on top and, below it, one of several screens at a time,
// changed by swiping sideways (the pages do not wrap). A page indicator keeps the index of the page
// shown; the owner may place it and give it a page count.
class TopTabPageViewController : public ui::ViewController,
                                 public ui::PageViewControllerDataSource,
                                 public ui::PageViewControllerDelegate {
public:
    void viewDidLoad() override;
    // Shows the first page on every appearance.
    void viewWillAppear(bool animated) override;

    // Shows the page at `index` (when there is one) and keeps the index in the indicator.
    void setSelectedPageIndex(std::size_t index, bool animated);
    // The page at the indicator's index; nothing without pages.
    std::shared_ptr<ui::ViewController> selectedController() const;
    void setPageControlHidden(bool hidden, bool animated);
    void pageControlValueChanged();

    std::shared_ptr<ui::ViewController> viewControllerBefore(ui::PageViewController&, ui::ViewController& controller) override;
    std::shared_ptr<ui::ViewController> viewControllerAfter(ui::PageViewController&, ui::ViewController& controller) override;
    void didFinishAnimating(ui::PageViewController&, bool finished,
                            const std::vector<std::shared_ptr<ui::ViewController>>& previousViewControllers,
                            bool transitionCompleted) override;

    const std::vector<std::shared_ptr<ui::ViewController>>& viewControllersArray() const { return pages_; }
    void setViewControllersArray(std::vector<std::shared_ptr<ui::ViewController>> pages) { pages_ = std::move(pages); }
    std::shared_ptr<TopTabPageViewControllerDelegate> delegateTopTab() const { return delegate_.lock(); }
    void setDelegateTopTab(std::weak_ptr<TopTabPageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The strip, given before the view loads.
    std::shared_ptr<ui::View> topView() const { return topView_.lock(); }
    void setTopView(const std::shared_ptr<ui::View>& view) { topView_ = view; }
    const std::shared_ptr<ui::View>& topHintView() const { return topHintView_; }
    const std::shared_ptr<ui::View>& contentContainer() const { return contentContainer_; }
    const std::shared_ptr<ui::PageViewController>& pageViewController() const { return pageViewController_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }

private:
    // The index of `controller` among the pages; nothing when it is not one.
    std::optional<std::size_t> indexOf(const ui::ViewController& controller) const;
    std::optional<std::size_t> shownIndex() const;

    std::vector<std::shared_ptr<ui::ViewController>> pages_;
    std::weak_ptr<TopTabPageViewControllerDelegate> delegate_;
    std::weak_ptr<ui::View> topView_;
    std::shared_ptr<ui::View> topHintView_;
    std::shared_ptr<ui::View> contentContainer_;
    std::shared_ptr<ui::PageViewController> pageViewController_;
    std::shared_ptr<ui::PageControl> pageControl_;
};
