#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace ui {

// Where a picture of `size` is drawn within `bounds` for the content mode; an empty size fills them.
// Image views place their image by it, and buttons their background.
Rect rectForContentMode(ContentMode mode, Rect bounds, Size size);

}  // namespace ui
