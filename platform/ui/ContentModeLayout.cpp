/*
 * Computes the frame of a picture inside a rectangle for each content mode. Nothing is clipped, so
 * a picture larger than the rectangle extends past it evenly or past the unpinned edges.
 */
#include "platform/ui/ContentModeLayout.h"

#include <algorithm>

namespace ui {

Rect rectForContentMode(ContentMode mode, Rect b, Size s) {
    if (s.width <= 0 || s.height <= 0) return b;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            const double sx = b.width() / s.width, sy = b.height() / s.height;
            // Fit takes the smaller scale and Fill the larger, and the result is centred. For
            // example, 100x50 bounds and a 20x20 picture give scales of 5 and 2.5, so Fit is 50x50
            // starting 25 in and Fill is 100x100 starting 25 above.
            const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const double w = s.width * k, h = s.height * k;
            return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
        }
        default:
            break;
    }
    // Other modes keep the natural size, start centred and pin only the named edges; Center and
    // unlisted modes stay centred.
    double x = b.x() + (b.width() - s.width) / 2;
    double y = b.y() + (b.height() - s.height) / 2;
    switch (mode) {
        case ContentMode::Top: y = b.y(); break;
        case ContentMode::Bottom: y = b.maxY() - s.height; break;
        case ContentMode::Left: x = b.x(); break;
        case ContentMode::Right: x = b.maxX() - s.width; break;
        case ContentMode::TopLeft: x = b.x(); y = b.y(); break;
        case ContentMode::TopRight: x = b.maxX() - s.width; y = b.y(); break;
        case ContentMode::BottomLeft: x = b.x(); y = b.maxY() - s.height; break;
        case ContentMode::BottomRight: x = b.maxX() - s.width; y = b.maxY() - s.height; break;
        default: break;
    }
    return {x, y, s.width, s.height};
}

}  // namespace ui
