#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A finger held still for minimumPressDuration (measured on the run loop's clock): Began then,
// Changed on moves, Ended when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    explicit LongPressGestureRecognizer(Action action = {}) { addTarget(std::move(action)); }
    ~LongPressGestureRecognizer() override { timer_.cancel(); }
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    void reset() override;

private:
    core::DelayedCall timer_;
};

}  // namespace ui
