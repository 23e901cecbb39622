/*
 * Recognizes a press held still. touchBegan arms a delayed call on the main run loop that moves a
 * still-Possible recognizer to Began, or to Failed when it may not begin. Moving beyond
 * allowableMovement before then fails it, later moves report Changed, and lifting the finger ends
 * it. Ending, cancelling, resetting, failing on movement and destruction all cancel the timer.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace ui {

void LongPressGestureRecognizer::touchBegan(const Touch& touch) {
    GestureRecognizer::touchBegan(touch);
    timer_.cancel();
    // The callback holds a weak reference and checks it before using `this`, so a recognizer
    // destroyed before the delay does nothing.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = core::RunLoop::main().postDelayed(minimumPressDuration, [weak, this] {
        auto self = weak.lock();
        if (!self || state() != State::Possible) return;
        if (allowedToBegin()) setState(State::Began);
        else setState(State::Failed);
    });
}

void LongPressGestureRecognizer::touchMoved(const Touch& touch) {
    GestureRecognizer::touchMoved(touch);
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
        return;
    }
    // The distance from the first touch in root coordinates: dx 6 and dy 8 give 10, which is not
    // over the default allowance of 10.
    const double dx = touch.rootLocation.x - firstTouch_.rootLocation.x;
    const double dy = touch.rootLocation.y - firstTouch_.rootLocation.y;
    if (state() == State::Possible && std::hypot(dx, dy) > allowableMovement) {
        timer_.cancel();
        setState(State::Failed);
    }
}

void LongPressGestureRecognizer::touchEnded(const Touch& touch) {
    GestureRecognizer::touchEnded(touch);
    timer_.cancel();
    if (state() == State::Began || state() == State::Changed) setState(State::Ended);
}

void LongPressGestureRecognizer::touchCancelled(const Touch& touch) {
    // The timer is cancelled before the base class handles the cancellation.
    timer_.cancel();
    GestureRecognizer::touchCancelled(touch);
}

void LongPressGestureRecognizer::reset() {
    timer_.cancel();
    GestureRecognizer::reset();
}

}  // namespace ui
