#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A touch that ends close to where it began, with the required number of taps.
class TapGestureRecognizer : public GestureRecognizer {
public:
    explicit TapGestureRecognizer(Action action = {}) { addTarget(std::move(action)); }
    int numberOfTapsRequired = 1;

    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
};

}  // namespace ui
