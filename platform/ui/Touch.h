#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

// One finger on the screen. Its location is kept in the coordinates of the root of the view tree
// it landed in (the window), so it can be read in any view of that tree.
struct Touch {
    enum class Phase { Began, Moved, Ended, Cancelled };

    Phase phase = Phase::Began;
    std::weak_ptr<View> view;   // the view the touch landed in
    std::weak_ptr<View> root;   // the root of that view's tree
    Point rootLocation;
    Point previousRootLocation;
    int tapCount = 1;
    double timestamp = 0;

    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
};

}  // namespace ui
