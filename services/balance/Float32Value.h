#pragma once

#include <optional>
#include <string>

#include "platform/core/Value.h"

// A number or numeric text read by the platform's lenient rule (other text reads as 0) as a 32-bit
// float; nothing when it is no finite number within the float's range, which has no 32-bit form.
std::optional<float> float32Value(const core::Value& value);
// The value with two decimals ("%.2f"), as the balance screen shows its figures.
std::string twoDecimals(float value);
