/*
 * Tap recognition from the touch stream: movement can only fail the gesture, and an ending touch
 * with the required tap count ends it when it is allowed to begin.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

void TapGestureRecognizer::touchMoved(const Touch& touch) {
    GestureRecognizer::touchMoved(touch);
    const double dx = touch.rootLocation.x - firstTouch_.rootLocation.x;
    const double dy = touch.rootLocation.y - firstTouch_.rootLocation.y;
    // Drift is measured in root coordinates from firstTouch_; more than 10 points fails a
    // still-possible tap.
    if (state() == State::Possible && std::hypot(dx, dy) > 10) setState(State::Failed);
}

void TapGestureRecognizer::touchEnded(const Touch& touch) {
    GestureRecognizer::touchEnded(touch);
    if (state() != State::Possible || touch.tapCount != numberOfTapsRequired) return;
    if (allowedToBegin()) setState(State::Ended);
    else setState(State::Failed);
}

}  // namespace ui
