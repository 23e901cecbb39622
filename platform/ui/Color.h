#pragma once

namespace ui {

// A colour with red, green, blue and alpha components, each from 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static constexpr Color clearColor() { return {0, 0, 0, 0}; }
    static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
    static constexpr Color blackColor() { return {0, 0, 0, 1}; }
    static constexpr Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    // Components given as 0-255, as screens write them.
    static constexpr Color rgb255(double r, double g, double b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

    bool operator==(const Color&) const = default;
};

}  // namespace ui
