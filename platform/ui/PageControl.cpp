/*
 * Stores a page count and a current page and draws one dot per page. The current page is always
 * clamped into range. A tap moves the page by one and sends value-changed only when the page
 * actually changed.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {
namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 9;
}  // namespace

void PageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    // Re-clamps the current page against the new count; shrinking 5 pages to 2 moves page 4 to
    // page 1.
    setCurrentPage(currentPage_);
}

void PageControl::setCurrentPage(int page) {
    // A count of 0 still allows page 0: the clamp's upper bound is max(0, pages - 1).
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {0, 37};
    // Three pages give 3 * 7 + 2 * 9 = 39 points wide; the height is always 37.
    return {pages * kDot + (pages - 1) * kSpacing, 37};
}

void PageControl::drawRect(DrawingContext& context, Rect) {
    if (numberOfPages_ == 0 || (hidesForSinglePage && numberOfPages_ == 1)) return;
    const Size s = sizeForNumberOfPages(numberOfPages_);
    // The row of dots is centred horizontally and vertically within the bounds.
    double x = (bounds().width() - s.width) / 2;
    const double y = (bounds().height() - kDot) / 2;
    for (int i = 0; i < numberOfPages_; ++i) {
        context.setFillColor(i == currentPage_ ? currentPageIndicatorTintColor : pageIndicatorTintColor);
        context.fillEllipseInRect({x, y, kDot, kDot});
        x += kDot + kSpacing;
    }
}

void PageControl::didTapInside(const Touch& touch) {
    const int before = currentPage_;
    // A tap on the left half while on page 0 clamps back to 0, so no value-changed is sent.
    if (touch.locationInView(this).x < bounds().width() / 2) setCurrentPage(currentPage_ - 1);
    else setCurrentPage(currentPage_ + 1);
    if (currentPage_ != before) sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
