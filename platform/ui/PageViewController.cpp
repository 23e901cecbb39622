/*
 * Shows a single page as its child controller and replaces it on setViewControllers or on a swipe.
 * show releases every other child and removes its view, then adopts the new page and fills the
 * bounds with it. A swipe asks the data source for the neighbour of the current page and tells the
 * delegate whether the swipe landed.
 */
#include "platform/ui/PageViewController.h"

namespace ui {

PageViewController::PageViewController(PageViewControllerTransitionStyle style,
                                       PageViewControllerNavigationOrientation orientation)
    : style_(style), orientation_(orientation) {}

void PageViewController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                            PageViewControllerNavigationDirection direction, bool /*animated*/) {
    lastDirection_ = direction;
    // Only the last controller given becomes the page; an empty list removes the current page and
    // shows nothing.
    show(controllers.empty() ? nullptr : controllers.back());
}

void PageViewController::show(const std::shared_ptr<ViewController>& page) {
    const auto old = childViewControllers();
    for (const auto& child : old) {
        // The page being shown again is kept, not released and re-adopted.
        if (child == page) continue;
        child->view()->removeFromSuperview();
        releaseChild(child);
    }
    // Stops once old pages are gone if there is no new page or it was already showing.
    if (!page || (!old.empty() && old.back() == page)) return;
    adoptChild(page);
    page->view()->setFrame(view()->bounds());
    view()->addSubview(page->view());
}

bool PageViewController::swipe(PageViewControllerNavigationDirection direction, bool completes) {
    auto source = dataSource.lock();
    if (!source || childViewControllers().empty()) return false;
    const auto current = childViewControllers().back();
    auto next = direction == PageViewControllerNavigationDirection::Forward ? source->viewControllerAfter(*this, *current)
                                                                           : source->viewControllerBefore(*this, *current);
    if (!next) return false;
    // The page being left is captured before show replaces it, for the delegate.
    const std::vector<std::shared_ptr<ViewController>> previous{current};
    // A swipe let go halfway keeps the current page and direction, but the delegate still hears of
    // it, with completed false.
    if (completes) {
        lastDirection_ = direction;
        show(next);
    }
    // finished is always reported as true.
    if (auto listener = delegate.lock()) listener->didFinishAnimating(*this, true, previous, completes);
    return true;
}

}  // namespace ui
