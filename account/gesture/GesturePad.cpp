/*
 * Builds and removes the nine-point pad a lock screen draws on. build lays the points in a clear
 * box and overlays a GestureView with the same frame, which receives the button list, the style
 * and the delegate.
 */
#include "account/gesture/GesturePad.h"

#include "platform/ui/Screen.h"

GesturePad GesturePad::build(ui::View& screenView, double aboveMiddle, std::int64_t style,
                             std::weak_ptr<gestureViewDelegate> delegate) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const ui::Rect frame{(screen.width() - kSide) / 2, screen.height() / 2 - aboveMiddle, kSide, kSide};
    GesturePad pad;
    pad.box = std::make_shared<ui::View>(frame);
    pad.box->setBackgroundColor(ui::Color::clearColor());
    for (int i = 0; i < 9; ++i) {
        // Column and row come from the index. Point 5 is at column 2 and row 1, so its origin is
        // (229, 106).
        auto point = std::make_shared<PasswordButton>(ui::Rect{(i % 3) * 106.0 + 17, (i / 3) * 106.0, kPointSide, kPointSide});
        point->tag = i;
        pad.box->addSubview(point);
        pad.buttonArray.push_back(std::move(point));
    }
    // The box is added before the gesture view, so the gesture view lies on top of the points.
    screenView.addSubview(pad.box);
    pad.gestureView = std::make_shared<GestureView>(frame);
    pad.gestureView->setButtonArray(pad.buttonArray);
    pad.gestureView->setStyle(style);
    pad.gestureView->setGestureViewDelegate(std::move(delegate));
    screenView.addSubview(pad.gestureView);
    return pad;
}

// Does nothing for a pad never built, whose pointers are null, so makeUI can call it before the
// first build.
void GesturePad::remove() const {
    if (gestureView) gestureView->removeFromSuperview();
    if (box) box->removeFromSuperview();
}
