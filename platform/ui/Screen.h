#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The device's screen: its size in points and its scale (pixels per point). Tests set the size of
// the phone they stand for (320 x 568, 375 x 667).
class Screen {
public:
    static Screen& mainScreen();

    Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    void setSize(Size size) { size_ = size; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
    // The current display mode's size in pixels.
    Size currentModeSize() const { return {size_.width * scale_, size_.height * scale_}; }

private:
    Size size_{375, 667};
    double scale_ = 2;
};

}  // namespace ui
