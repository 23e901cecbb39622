/*
 * Scrolls by moving the bounds origin. Every offset change goes through setContentOffset, which
 * calls the subclass hook and then the delegate. The pan recognizer is made on demand once the
 * view has a shared owner. Its handler turns the translation into a clamped offset, and paging
 * snaps the offset to the nearest page when the finger lifts. scrollRectToVisible moves the offset
 * only as far as needed to show a rect.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/PanGestureRecognizer.h"

namespace ui {

void ScrollView::setContentOffset(Point offset, bool animated) {
    // When the view has a shared owner, this keeps it alive through delegate callbacks that might
    // drop the last other owner.
    auto keep = weak_from_this().lock();
    setBounds({offset, frame().size});
    contentOffsetDidChange();
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
    if (animated) {
        std::weak_ptr<View> weak = weak_from_this();
        // The offset changes at once; only the end-of-animation callback waits 0.3 seconds, and it
        // is skipped if the view has gone by then.
        core::RunLoop::main().postDelayed(0.3, [weak] {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self) return;
            if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
        });
    }
}

void ScrollView::setContentSize(Size size) {
    contentSize_ = size;
    setNeedsLayout();
}

Point ScrollView::clampedOffset(Point o) const {
    const Size b = frame().size;
    const double minX = -contentInset.left, minY = -contentInset.top;
    const double maxX = std::max(minX, contentSize_.width + contentInset.right - b.width);
    // Example: frame height 500, content height 1200 and zero insets give offsets 0..700. Content
    // shorter than the frame makes max equal min, which pins the offset at minus the inset.
    const double maxY = std::max(minY, contentSize_.height + contentInset.bottom - b.height);
    return {std::clamp(o.x, minX, maxX), std::clamp(o.y, minY, maxY)};
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
    // The handler captures weak_from_this, so before the view has a shared owner this makes
    // nothing and returns an empty pointer.
    if (!pan_ && !weak_from_this().expired()) {
        pan_ = std::make_shared<PanGestureRecognizer>();
        std::weak_ptr<View> weak = weak_from_this();
        pan_->addTarget([weak](GestureRecognizer& g) {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) {
                self->handlePan(static_cast<PanGestureRecognizer&>(g));
            }
        });
        addGestureRecognizer(pan_);
    }
    return pan_;
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    if (!scrollEnabled) return;
    auto keep = shared_from_this();
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            dragStart_ = contentOffset();
            dragging_ = true;
            if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
            [[fallthrough]];
        case GestureRecognizer::State::Changed: {
            const Point t = pan.translationInView(this);
            // An axis moves only when the content is larger than the frame or that axis always
            // bounces; otherwise its current offset is kept.
            const bool horizontal = contentSize_.width > frame().width() || alwaysBounceHorizontal;
            const bool vertical = contentSize_.height > frame().height() || alwaysBounceVertical;
            Point o{horizontal ? dragStart_.x - t.x : contentOffset().x, vertical ? dragStart_.y - t.y : contentOffset().y};
            setContentOffset(clampedOffset(o));
            break;
        }
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: {
            dragging_ = false;
            Point target = contentOffset();
            if (pagingEnabled && frame().width() > 0 && frame().height() > 0) {
                // Example: with 320-point pages, an offset of 500 rounds to 2 pages, which is 640,
                // and is then clamped to the content range.
                target = clampedOffset({std::round(target.x / frame().width()) * frame().width(),
                                        std::round(target.y / frame().height()) * frame().height()});
            }
            // Only paging decelerates, and it settles at once inside this call, so isDecelerating
            // is true only around these delegate calls.
            const bool decelerate = pagingEnabled;
            if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, decelerate);
            if (decelerate) {
                decelerating_ = true;
                if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
                if (target != contentOffset()) setContentOffset(target);
                decelerating_ = false;
                if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
            }
            break;
        }
        default:
            break;
    }
}

void ScrollView::scrollRectToVisible(Rect r, bool animated) {
    Point o = contentOffset();
    const Size b = frame().size;
    // Example: offset y 0, height 500 and a rect from y 600 to 650 move the offset to 150; a rect
    // already in view leaves the offset unchanged.
    if (r.maxX() > o.x + b.width) o.x = r.maxX() - b.width;
    if (r.x() < o.x) o.x = r.x();
    if (r.maxY() > o.y + b.height) o.y = r.maxY() - b.height;
    if (r.y() < o.y) o.y = r.y();
    o = clampedOffset(o);
    if (o != contentOffset()) setContentOffset(o, animated);
}

std::shared_ptr<View> ScrollView::hitTest(Point p) {
    // Makes sure the recognizer exists before touches are routed, since it can be made only once
    // the view has a shared owner.
    panGestureRecognizer();
    return View::hitTest(p);
}

void ScrollView::didMoveToSuperview() { panGestureRecognizer(); }

}  // namespace ui
