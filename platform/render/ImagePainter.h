#pragma once

#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace render {

// Draws toolkit images: the picture's file, its pixels or its PNG bytes, scaled into the rectangle (only the part
// between the cap insets stretches). A picture the app names but does not have (known by size
// only, or a file that will not load) becomes a labelled placeholder box, so a person looking at
// a snapshot sees what belongs there. Files and bytes are decoded once for the process
// (DecodedImages).
class ImagePainter {
public:
    static void drawImage(cairo_t* cr, const ui::Image& image, const ui::Rect& rect, double alpha);
    // Light grey fill, a thin border and the name in the middle.
    static void drawPlaceholder(cairo_t* cr, const std::string& name, const ui::Rect& rect, double alpha);

private:
    // A new reference to the image's pixels as a cairo surface, or nothing when it has none.
    static cairo_surface_t* surfaceFor(const ui::Image& image);
};

}  // namespace render
