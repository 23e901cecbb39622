/*
 * A draggable button. touchesBegan records the touch point and the center, and touchesMoved shifts
 * the center by the finger's offset from that point. touchesEnded animates the button to the
 * snapped frame and runs the handler on a tap. snappedFrame measures the distance to each edge of
 * the superview and moves the button just inside the edge it came close to.
 */
#include "common/ui/UIButtonDrag.h"

#include <cmath>

UIButtonDrag::UIButtonDrag() : UIButtonDrag(ui::Rect{}) {}

UIButtonDrag::UIButtonDrag(ui::Rect frame) : ui::Button(frame) { setBackgroundColor(ui::Color::clearColor()); }

void UIButtonDrag::touchesBegan(const std::vector<ui::Touch>& touches) {
    ui::Button::touchesBegan(touches);
    if (!dragEnable || touches.empty()) return;
    // In the button's own coordinates and fixed for the drag: begin (10,10) and now (14,7) shift
    // the center by (4,-3), which puts the finger back at (10,10).
    beginPoint = touches.front().locationInView(this);
    _btnBeginCenterPoint = center();
}

void UIButtonDrag::touchesMoved(const std::vector<ui::Touch>& touches) {
    ui::Button::touchesMoved(touches);
    if (!dragEnable || touches.empty()) return;
    const ui::Point now = touches.front().locationInView(this);
    const float dx = static_cast<float>(now.x) - static_cast<float>(beginPoint.x);
    const float dy = static_cast<float>(now.y) - static_cast<float>(beginPoint.y);
    const ui::Point c = center();
    setCenter({static_cast<float>(c.x) + dx, static_cast<float>(c.y) + dy});
}

void UIButtonDrag::touchesEnded(const std::vector<ui::Touch>& touches) {
    // The handler may let the button go.
    auto keep = shared_from_this();
    ui::Button::touchesEnded(touches);
    // Worked out now and applied in a 0.125-second animation that holds the button weakly.
    const ui::Rect snapped = snappedFrame();
    std::weak_ptr<ui::View> weak = keep;
    ui::View::animate(0.125, [weak, snapped] {
        if (auto self = weak.lock()) self->setFrame(snapped);
    });
    if (!buttonHandle) return;
    if (dragEnable) {
        const ui::Point c = center();
        // A tap means the center moved less than 3 points on each axis since the touch began; with
        // dragging off, every touch end runs the handler.
        const bool tap = std::fabs(c.x - _btnBeginCenterPoint.x) < 3 && std::fabs(c.y - _btnBeginCenterPoint.y) < 3;
        if (!tap) return;
    }
    // Copied, so the handler may replace itself while it runs.
    const auto handle = buttonHandle;
    handle(*this);
}

ui::Rect UIButtonDrag::snappedFrame() const {
    ui::Rect f = frame();
    const auto parent = superview();
    if (!parent) return f;
    const ui::Size area = parent->bounds().size;
    const double w = f.width(), h = f.height();
    const float left = static_cast<float>(f.x());
    const float right = static_cast<float>(area.width - f.x() - w);
    const float top = static_cast<float>(f.y());
    const float bottom = static_cast<float>(area.height - f.y() - h);
    // Back inside the side edges when dropped beyond one at the top or bottom.
    const auto sideX = [&] {
        // Nearer the left side, it moves only when left is under 1: x of -5 becomes 1.
        if (left < right) return left < 1 ? 1.0 : f.x();
        return right < 1 ? area.width - w - 1 : f.x();
    };
    // Checked in order, top, bottom, left, right: with h 40 and y 15, top 15 is under 20, so y
    // becomes 1.
    if (top < h * 0.5) {
        f.origin = {sideX(), 1};
    } else if (bottom < h * 0.5) {
        f.origin = {sideX(), area.height - h - 1};
    } else if (left < w * 0.5) {
        f.origin.x = 1;
    } else if (right < w * 0.5) {
        // Parent width 320, w 60, x 280: right is -20, under 30, and left is not nearer, so x
        // becomes 259.
        f.origin.x = left < right ? 1 : area.width - w - 1;
    }
    return f;
}
