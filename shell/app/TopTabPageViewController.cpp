/*
 * Runs a sideways pager under an optional strip. viewDidLoad lays out the strip, a container below
 * it and a scrolling page view controller inside that container, and makes this screen the pager's
 * data source and delegate. The data source walks pages_ by position and does not wrap. After a
 * completed swipe, the delegate copies the shown page's index into the page indicator and tells
 * the owner's delegate. The indicator's current page is the shared state: setSelectedPageIndex and
 * swipes write it, while selectedController and pageControlValueChanged read it.
 */
#include "shell/app/TopTabPageViewController.h"

#include <algorithm>

using Direction = ui::PageViewControllerNavigationDirection;

void TopTabPageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto bounds = view()->bounds();
    double stripBottom = 0;
    // The strip is held weakly until here; keeping it in topHintView_ holds it for the life of the
    // screen.
    topHintView_ = topView();
    if (topHintView_) {
        auto frame = topHintView_->frame();
        // The strip keeps its own position and height but takes the full width of the screen's
        // view.
        topHintView_->setFrame({frame.origin.x, frame.origin.y, bounds.size.width, frame.size.height});
        view()->addSubview(topHintView_);
        stripBottom = topHintView_->bounds().origin.y + topHintView_->bounds().size.height;
    }
    // The container fills what the strip leaves. With a 40-point strip in a 600-point view, it
    // starts at y 40 and is 560 tall; without a strip it takes the whole view.
    contentContainer_ = std::make_shared<ui::View>(ui::Rect{0, stripBottom, bounds.size.width, bounds.size.height - stripBottom});
    view()->addSubview(contentContainer_);

    pageViewController_ = std::make_shared<ui::PageViewController>(ui::PageViewControllerTransitionStyle::Scroll,
                                                                   ui::PageViewControllerNavigationOrientation::Horizontal);
    pageViewController_->view()->setFrame({0, 0, contentContainer_->bounds().size.width, contentContainer_->bounds().size.height});
    pageViewController_->view()->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    // shared_from_this needs this screen to be owned by a shared_ptr before its view loads.
    auto self = std::static_pointer_cast<TopTabPageViewController>(shared_from_this());
    pageViewController_->dataSource = std::static_pointer_cast<ui::PageViewControllerDataSource>(self);
    pageViewController_->delegate = std::static_pointer_cast<ui::PageViewControllerDelegate>(self);
    addChildViewController(pageViewController_);
    contentContainer_->addSubview(pageViewController_->view());

    pageControl_ = std::make_shared<ui::PageControl>();
    pageControl_->addTarget(
        [weak = std::weak_ptr(self)](ui::Control&) {
            if (auto pager = weak.lock()) pager->pageControlValueChanged();
        },
        ui::ControlEventValueChanged);
    pageControl_->setBackgroundColor(ui::Color::rgb255(69, 69, 69));
    pageControl_->setTintColor(ui::Color::rgb255(242, 121, 53));
}

void TopTabPageViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Every appearance resets the pager to the first page without animation; the indicator's value
    // is not touched here.
    if (!pages_.empty() && pageViewController_) pageViewController_->setViewControllers({pages_.front()}, Direction::Forward, false);
}

void TopTabPageViewController::setSelectedPageIndex(std::size_t index, bool animated) {
    // Out-of-range indexes and calls made before viewDidLoad (when there is no indicator yet) are
    // ignored. The pager always slides forward, even to an earlier page.
    if (index >= pages_.size() || !pageControl_) return;
    pageControl_->setCurrentPage(static_cast<int>(index));
    pageViewController_->setViewControllers({pages_[index]}, Direction::Forward, animated);
}

std::shared_ptr<ui::ViewController> TopTabPageViewController::selectedController() const {
    if (pages_.empty()) return nullptr;
    // The indicator keeps any page it is given within its own count, not ours.
    const auto page = pageControl_ ? static_cast<std::size_t>(std::max(pageControl_->currentPage(), 0)) : 0;
    // With three pages and the indicator at 5, the page at index 2 is returned; a negative
    // indicator value counts as 0.
    return pages_[std::min(page, pages_.size() - 1)];
}

void TopTabPageViewController::setPageControlHidden(bool hidden, bool animated) {
    if (!pageControl_) return;
    auto indicator = pageControl_;
    const auto fade = [indicator, hidden] { indicator->setAlpha(hidden ? 0 : 1); };
    if (animated) {
        ui::View::animate(0.25, fade);
    } else {
        fade();
    }
    // Hidden is set at once in both branches, and then the view is marked for layout.
    indicator->setHidden(hidden);
    view()->setNeedsLayout();
}

void TopTabPageViewController::pageControlValueChanged() {
    auto target = selectedController();
    if (!target) return;
    const auto newPage = static_cast<std::size_t>(std::max(pageControl_->currentPage(), 0));
    const auto shown = shownIndex();
    // The direction comes from comparing the new index with the shown one. Going from page 1 to
    // page 3 slides forward, going to page 0 slides back, and with no known shown page it slides
    // back.
    const auto direction = shown && newPage > *shown ? Direction::Forward : Direction::Reverse;
    pageViewController_->setViewControllers({target}, direction, true);
}

std::shared_ptr<ui::ViewController> TopTabPageViewController::viewControllerBefore(ui::PageViewController&,
                                                                                   ui::ViewController& controller) {
    const auto index = indexOf(controller);
    // A neighbour is found by position in pages_. The first page has nothing before it, and a
    // controller outside pages_ has no neighbours, so swiping stops at both ends.
    return index && *index > 0 ? pages_[*index - 1] : nullptr;
}

std::shared_ptr<ui::ViewController> TopTabPageViewController::viewControllerAfter(ui::PageViewController&,
                                                                                  ui::ViewController& controller) {
    const auto index = indexOf(controller);
    return index && *index + 1 < pages_.size() ? pages_[*index + 1] : nullptr;
}

void TopTabPageViewController::didFinishAnimating(ui::PageViewController&, bool /*finished*/,
                                                  const std::vector<std::shared_ptr<ui::ViewController>>& /*previous*/,
                                                  bool transitionCompleted) {
    // Swipes the user abandoned leave the indicator and the delegate alone.
    if (!transitionCompleted) return;
    // A page that is not one of ours has no index to report.
    const auto index = shownIndex();
    if (!index) return;
    pageControl_->setCurrentPage(static_cast<int>(*index));
    // The delegate is held weakly and is skipped once it is gone.
    if (auto delegate = delegate_.lock()) delegate->TopTabViewController(*this, *index);
}

std::optional<std::size_t> TopTabPageViewController::indexOf(const ui::ViewController& controller) const {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // Pages match by identity, not by equality; if a controller is listed twice, its first
        // position wins.
        if (pages_[i].get() == &controller) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> TopTabPageViewController::shownIndex() const {
    if (!pageViewController_ || pageViewController_->viewControllers().empty()) return std::nullopt;
    // The last controller the pager shows counts as the shown page.
    return indexOf(*pageViewController_->viewControllers().back());
}
