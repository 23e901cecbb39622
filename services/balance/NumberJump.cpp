/*
 * Steps a label's number along an easing curve by precomputing a table of (time, value) entries
 * from a cubic Bézier and walking it with chained delayed calls on the main run loop. A start
 * resets the state, fills the control points and the table, and shows the first step at once. Each
 * pending call holds only a weak reference, and the destructor cancels it, so destroying the
 * object ends the chain.
 */
#include "services/balance/NumberJump.h"

#include <cmath>

#include "services/balance/Float32Value.h"

namespace {

// The Bernstein form expanded into a*t³ + b*t² + c*t + p0; since a + b + c = p3 - p0, t = 0 gives
// p0 and t = 1 gives p3.
float polynomial(float p0, float p1, float p2, float p3, float t) {
    const float c = 3 * (p1 - p0);
    const float b = 3 * (p2 - p1) - c;
    const float a = p3 - p0 - c - b;
    return a * t * t * t + b * t * t + c * t + p0;
}

}  // namespace

ui::Point bezierCurvePoint(const std::array<ui::Point, 4>& p, float t) {
    const auto at = [&](auto coordinate) {
        return polynomial(static_cast<float>(coordinate(p[0])), static_cast<float>(coordinate(p[1])),
                          static_cast<float>(coordinate(p[2])), static_cast<float>(coordinate(p[3])), t);
    };
    return {at([](ui::Point q) { return q.x; }), at([](ui::Point q) { return q.y; })};
}

struct NumberJump::Private {};

NumberJump::NumberJump(const Private&, std::weak_ptr<ui::Label> label) : label_(std::move(label)) {}

std::shared_ptr<NumberJump> NumberJump::create(std::weak_ptr<ui::Label> label) {
    return std::make_shared<NumberJump>(Private{}, std::move(label));
}

NumberJump::~NumberJump() { nextStep_.cancel(); }

void NumberJump::jumpNumberWithDuration(int duration, float fromNumber, float toNumber) {
    duration_ = duration;
    startNumber_ = fromNumber;
    endNumber_ = toNumber;
    cleanUpValue();
    initBezierPoints();
    initPoints();
    changeNumberBySelector();
}

void NumberJump::jumpNumber() { jumpNumberWithDuration(5, 0, 1000); }

void NumberJump::cleanUpValue() {
    nextStep_.cancel();
    indexNumber_ = 0;
    lastTime_ = 0;
    show(startNumber_);
}

void NumberJump::initBezierPoints() { controlPoints_ = {ui::Point{0, 0}, {0.25, 0.1}, {0.25, 1.0}, {1.0, 1.0}}; }

void NumberJump::initPoints() {
    // 1/99 as the 32-bit float it was written as: the last point sits at t = 1.
    constexpr float kStep = 0.01010101f;
    // The curve's x is scaled to seconds and its y to the number range: at t = 0.5, x = 0.3125 and
    // y = 0.5375, so a 5 s jump from 0 to 1000 holds 537.5 at about 1.56 s.
    const auto d = static_cast<float>(duration_);
    for (int i = 0; i < kPointsNumber; ++i) {
        const ui::Point point = bezierCurvePoint(controlPoints_, static_cast<float>(i) * kStep);
        points_[static_cast<std::size_t>(i)] = {static_cast<float>(point.x) * d,
                                                startNumber_ + static_cast<float>(point.y) * (endNumber_ - startNumber_)};
    }
}

void NumberJump::changeNumberBySelector() {
    if (indexNumber_ >= kPointsNumber) {
        show(endNumber_);
        return;
    }
    const Entry entry = points_[static_cast<std::size_t>(indexNumber_++)];
    // Truncated toward zero, so 537.5 shows as "537.00"; only the call after the last entry shows
    // the exact end value.
    show(std::trunc(entry.value));
    // Each delay is the gap between this entry's time and the previous one's, so all the delays
    // add up to the last entry's time.
    const float wait = entry.time - lastTime_;
    lastTime_ = entry.time;
    // Keeping the handle lets cleanUpValue and the destructor cancel the call that is still
    // pending.
    nextStep_ = core::RunLoop::main().postDelayed(wait, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->changeNumberBySelector();
    });
}

void NumberJump::show(float value) {
    if (const auto label = label_.lock()) label->setText(twoDecimals(value));
}
