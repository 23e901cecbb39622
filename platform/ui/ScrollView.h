#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {

class PanGestureRecognizer;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// A view whose content (its subviews) can be larger than itself; the content offset is the bounds
// origin. A drag moves the content (clamped to the content size and insets), and with paging the
// offset settles on a whole page when the finger lifts.
class ScrollView : public View {
public:
    using View::View;

    Point contentOffset() const { return bounds().origin; }
    // Every change tells the delegate it scrolled; an animated change also reports the end of the
    // scrolling animation after 0.3 seconds on the run loop's clock.
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    EdgeInsets contentInset;
    EdgeInsets scrollIndicatorInsets;
    bool pagingEnabled = false;
    bool scrollEnabled = true;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    bool delaysContentTouches = true;
    bool scrollsToTop = true;
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    std::weak_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_; }
    virtual void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The recognizer that drags the content; made when the view first takes part in touches.
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();

    void scrollRectToVisible(Rect rect, bool animated);

    std::shared_ptr<View> hitTest(Point p) override;
    void didMoveToSuperview() override;

protected:
    // Called after every change of the content offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}
    Point clampedOffset(Point offset) const;

private:
    void handlePan(PanGestureRecognizer& pan);

    Size contentSize_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    Point dragStart_;
    bool dragging_ = false;
    bool decelerating_ = false;
};

}  // namespace ui
