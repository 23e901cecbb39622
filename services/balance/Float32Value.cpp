/*
 * Reads JSON numbers as 32-bit floats and formats floats for display.
 */
#include "services/balance/Float32Value.h"

#include <cmath>
#include <cstdio>
#include <limits>

std::optional<float> float32Value(const core::Value& value) {
    const double number = core::doubleValue(value);
    // NaN, infinities and magnitudes beyond the float range, such as 1e39, have no float form and
    // give nothing.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(number);
}

std::string twoDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}
