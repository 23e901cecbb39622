/*
 * Tracks a single dragging touch. It records where the drag starts, measures velocity from the
 * last two moves, and begins once the finger is more than 10 points from the first touch.
 * Translation is the latest touch position minus an origin that setTranslation can shift.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

namespace ui {

Point PanGestureRecognizer::translationInView(const View*) const {
    // The view argument is unused; positions are root coordinates throughout.
    return {lastTouch_.rootLocation.x - origin_.x, lastTouch_.rootLocation.y - origin_.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View*) {
    // Moves the origin so that the translation reads back as given; setting zero makes the current
    // position the new start.
    origin_ = {lastTouch_.rootLocation.x - translation.x, lastTouch_.rootLocation.y - translation.y};
}

Point PanGestureRecognizer::velocityInView(const View*) const { return velocity_; }

void PanGestureRecognizer::touchBegan(const Touch& touch) {
    GestureRecognizer::touchBegan(touch);
    origin_ = touch.rootLocation;
    velocity_ = {};
}

void PanGestureRecognizer::touchMoved(const Touch& touch) {
    // The snapshot is taken before the base handler runs, so it holds the previous touch.
    const Touch previous = lastTouch_;
    GestureRecognizer::touchMoved(touch);
    const double dt = touch.timestamp - previous.timestamp;
    // Two touches with the same timestamp keep the old velocity instead of dividing by zero.
    // Moving 6 points in 0.02 s gives 300 points per second.
    if (dt > 0) {
        velocity_ = {(touch.rootLocation.x - previous.rootLocation.x) / dt,
                     (touch.rootLocation.y - previous.rootLocation.y) / dt};
    }
    if (state() == State::Possible) {
        const double dx = touch.rootLocation.x - firstTouch_.rootLocation.x;
        const double dy = touch.rootLocation.y - firstTouch_.rootLocation.y;
        // Measured from the first touch: dx 6 and dy 8 is exactly 10 and still Possible; one more
        // point begins or fails the gesture.
        if (std::hypot(dx, dy) > 10) {
            if (allowedToBegin()) setState(State::Began);
            else setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch& touch) {
    GestureRecognizer::touchEnded(touch);
    // Only a gesture that began is ended; a lift while Possible leaves the state alone.
    if (state() == State::Began || state() == State::Changed) setState(State::Ended);
}

}  // namespace ui
