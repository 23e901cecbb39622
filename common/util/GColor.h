#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/Color.h"

// Colours from hex texts and packed integers.
class GColor {
public:
    // "#RRGGBB", "0xRRGGBB", "RRGGBB" (any case, blanks around allowed) with alpha 1; the clear colour
    // for anything else. A pair that is not hexadecimal reads as 0.
    static ui::Color colorWithHexString(std::string_view text);
    static ui::Color colorWithHexString(std::string_view text, double alpha);
    // 0xAARRGGBB.
    static ui::Color colorWithNSInteger(std::uint64_t value);
};
