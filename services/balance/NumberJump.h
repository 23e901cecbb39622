#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

// The point at t of the cubic Bézier curve through p0...p3, in 32-bit floats (polynomial form).
ui::Point bezierCurvePoint(const std::array<ui::Point, 4>& points, float t);

// Steps a label's text from one number to another along an easing curve: 100 steps whose times and
// values come from the curve (0, 0), (0.25, 0.1), (0.25, 1.0), (1, 1); each shows its value cut to
// a whole number with two decimals ("12.00"), and the last shows the exact end value. A jump runs
// about `duration` seconds on the main run loop's clock. Each jump keeps its state to itself; a new
// start replaces the jump under way. Main thread only.
class NumberJump : public std::enable_shared_from_this<NumberJump> {
public:
    static constexpr int kPointsNumber = 100;

    struct Private;
    NumberJump(const Private&, std::weak_ptr<ui::Label> label);
    static std::shared_ptr<NumberJump> create(std::weak_ptr<ui::Label> label);
    ~NumberJump();

    void jumpNumberWithDuration(int duration, float fromNumber, float toNumber);
    // 5 seconds from 0 to 1000.
    void jumpNumber();

    // The steps of a jump: reset, the curve's control points, the table, one step.
    void cleanUpValue();
    void initBezierPoints();
    void initPoints();
    void changeNumberBySelector();

private:
    struct Entry {
        float time;
        float value;
    };
    void show(float value);

    std::weak_ptr<ui::Label> label_;
    int duration_ = 0;
    float startNumber_ = 0;
    float endNumber_ = 0;
    int indexNumber_ = 0;
    float lastTime_ = 0;
    std::array<ui::Point, 4> controlPoints_{};
    std::array<Entry, kPointsNumber> points_{};
    core::DelayedCall nextStep_;
};
