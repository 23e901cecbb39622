#pragma once

namespace ui {

// An animation's pace as a cubic Bézier curve from (0, 0) to (1, 1) through two control points:
// for the elapsed part of the duration (x) it gives the part of the change shown (y).
struct CubicBezierTiming {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    static constexpr CubicBezierTiming linear() { return {0, 0, 1, 1}; }

    // y at the elapsed part `x`, which is clamped to 0...1. Control points with x outside 0...1 make
    // x(t) fold back; the first t found is used.
    double valueAt(double x) const;
};

}  // namespace ui
