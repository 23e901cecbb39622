#pragma once

#include "platform/ui/Color.h"

// The gesture pad's two colours.
namespace GestureColors {

// An entered point and the lines between entered points.
constexpr ui::Color entered() { return ui::Color::rgb255(254, 74, 46, 0.7); }
// A point not entered.
constexpr ui::Color plain() { return ui::Color::rgb255(170, 170, 170); }

}  // namespace GestureColors
