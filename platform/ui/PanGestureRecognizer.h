#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A finger dragged more than 10 points: Began, Changed on every move, Ended when it lifts.
class PanGestureRecognizer : public GestureRecognizer {
public:
    explicit PanGestureRecognizer(Action action = {}) { addTarget(std::move(action)); }

    // Movement since the gesture began, in the given view's coordinates (scale-free).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the last move.
    Point velocityInView(const View* view) const;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    Point origin_;
    Point velocity_;
};

}  // namespace ui
