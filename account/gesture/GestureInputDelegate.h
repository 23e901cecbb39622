#pragma once

// Told by the gesture check screen that the right pattern was drawn (after the screen has gone).
class GestureInputDelegate {
public:
    virtual ~GestureInputDelegate() = default;
    virtual void inputGestureFinished() {}
};
