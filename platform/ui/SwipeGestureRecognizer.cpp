/*
 * Decides the swipe only when the touch ends, from the straight offset between the first touch and
 * the last.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchEnded(const Touch& touch) {
    GestureRecognizer::touchEnded(touch);
    if (state() != State::Possible) return;
    const double dx = touch.rootLocation.x - firstTouch_.rootLocation.x;
    const double dy = touch.rootLocation.y - firstTouch_.rootLocation.y;
    unsigned made = 0;
    // An axis wins when it moves at least 50 and more than twice the other axis: dx 60, dy 20
    // gives Right, while dx 60, dy 40 gives nothing and fails.
    if (std::fabs(dx) >= 50 && std::fabs(dx) > 2 * std::fabs(dy)) made = dx > 0 ? Right : Left;
    if (std::fabs(dy) >= 50 && std::fabs(dy) > 2 * std::fabs(dx)) made = dy > 0 ? Down : Up;
    if (made != 0 && (direction & made) != 0 && allowedToBegin()) setState(State::Ended);
    else setState(State::Failed);
}

}  // namespace ui
