#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

// The drawing properties a view's layer adds around its content.
struct Layer {
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::blackColor();
    Color shadowColor = Color::blackColor();
    double shadowOpacity = 0;
    Size shadowOffset{0, -3};
    double shadowRadius = 3;
    // Clips the content and the subviews to the (rounded) bounds; the same switch as clipsToBounds.
    bool masksToBounds = false;
};

}  // namespace ui
