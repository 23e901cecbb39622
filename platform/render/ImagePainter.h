#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace render {

// Draws toolkit images: the picture's file, its pixels or its PNG bytes, scaled into the rectangle (only the part
// between the cap insets stretches). A picture the app names but does not have (known by size
// only, or a file that will not load) becomes a labelled placeholder box, so a person looking at
// a snapshot sees what belongs there. Loaded files and decoded bytes are kept for the painter's life.
class ImagePainter {
public:
    ImagePainter() = default;
    ImagePainter(const ImagePainter&) = delete;
    ImagePainter& operator=(const ImagePainter&) = delete;
    ~ImagePainter();

    // Decodes the pictures among `images` not loaded yet, at once (ParallelWork), so that drawing
    // them finds them ready; a picture that will not load is drawn as a placeholder as before.
    void load(const std::vector<const ui::Image*>& images);
    void drawImage(cairo_t* cr, const ui::Image& image, const ui::Rect& rect, double alpha);
    // Light grey fill, a thin border and the name in the middle.
    static void drawPlaceholder(cairo_t* cr, const std::string& name, const ui::Rect& rect, double alpha);

private:
    // A new reference to the image's pixels as a cairo surface, or nothing when it has none.
    cairo_surface_t* surfaceFor(const ui::Image& image);

    // Loaded files; a file that failed to load is kept as nothing, so it is not read again.
    std::map<std::filesystem::path, cairo_surface_t*> files_;
    // Decoded PNG bytes by their content, kept the same way: one picture often shows several
    // times (a banner's pages and their wrap-around copies).
    std::map<core::Bytes, cairo_surface_t*> decoded_;
};

}  // namespace render
