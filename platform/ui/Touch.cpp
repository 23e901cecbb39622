/*
 * Gives a touch's location, kept in root coordinates, in a view's own coordinates; a null view
 * gets the root location.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace ui {

Point Touch::locationInView(const View* target) const {
    if (target == nullptr) return rootLocation;
    return target->convertPointFromRoot(rootLocation);
}

Point Touch::previousLocationInView(const View* target) const {
    if (target == nullptr) return previousRootLocation;
    return target->convertPointFromRoot(previousRootLocation);
}

}  // namespace ui
