#include "platform/ui/CubicBezierTiming.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// One coordinate of the curve with end points 0 and 1 at t, in polynomial form.
double coordinate(double p1, double p2, double t) {
    const double c = 3 * p1;
    const double b = 3 * (p2 - p1) - c;
    const double a = 1 - c - b;
    return ((a * t + b) * t + c) * t;
}

double slope(double p1, double p2, double t) {
    const double c = 3 * p1;
    const double b = 3 * (p2 - p1) - c;
    const double a = 1 - c - b;
    return (3 * a * t + 2 * b) * t + c;
}

}  // namespace

double CubicBezierTiming::valueAt(double x) const {
    x = std::clamp(x, 0.0, 1.0);
    if (x == 0 || x == 1) return x;
    constexpr double kPrecision = 1e-9;
    // Newton's method converges in a few steps where the curve is steep enough...
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = coordinate(x1, x2, t) - x;
        if (std::fabs(error) < kPrecision) return coordinate(y1, y2, t);
        const double d = slope(x1, x2, t);
        if (std::fabs(d) < 1e-6) break;
        t -= error / d;
    }
    // ...and bisection finishes where it is flat.
    double low = 0, high = 1;
    t = x;
    for (int i = 0; i < 64 && high - low > kPrecision; ++i) {
        const double at = coordinate(x1, x2, t);
        if (std::fabs(at - x) < kPrecision) break;
        (at < x ? low : high) = t;
        t = (low + high) / 2;
    }
    return coordinate(y1, y2, t);
}

}  // namespace ui
