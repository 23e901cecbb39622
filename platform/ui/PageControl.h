#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A row of dots, one per page, the current one highlighted. A tap on the left or right half moves
// one page back or forward and sends value-changed.
class PageControl : public Control {
public:
    using Control::Control;

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    // Clamped to the pages there are.
    void setCurrentPage(int page);
    bool hidesForSinglePage = false;
    Color pageIndicatorTintColor{1, 1, 1, 0.2};
    Color currentPageIndicatorTintColor = Color::whiteColor();

    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(Size size) const override { (void)size; return sizeForNumberOfPages(numberOfPages_); }
    void drawRect(DrawingContext& context, Rect rect) override;

protected:
    void didTapInside(const Touch& touch) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
};

}  // namespace ui
