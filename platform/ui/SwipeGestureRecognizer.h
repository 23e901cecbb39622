#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A quick stroke of at least 50 points, mostly along one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };

    explicit SwipeGestureRecognizer(Action action = {}) { addTarget(std::move(action)); }
    unsigned direction = Right;

    void touchEnded(const Touch& touch) override;
};

}  // namespace ui
