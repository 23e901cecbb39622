/*
 * Draws a toolkit image into a rectangle as nine pieces split by its cap insets, or a grey
 * labelled box when no pixels are available. `surfaceFor` takes the image's own RGBA pixels
 * through Picture, or else asks the shared DecodedImages for its file or bytes. Both routes give a
 * reference that `drawImage` releases. Corners keep their size, edges stretch along one axis and
 * the centre along both.
 */
#include "platform/render/ImagePainter.h"

#include <cairo.h>

#include <algorithm>

#include "platform/render/DecodedImages.h"
#include "platform/render/Picture.h"
#include "platform/render/TextPainter.h"

namespace render {
namespace {

// The image's own pixels as a surface of the caller's.
cairo_surface_t* surfaceFromRgba(const ui::Image& image) {
    // The extra reference lets the surface outlive `picture`, which goes away on return; the
    // caller releases it.
    const auto picture = Picture::fromPixels(image.pixelWidth(), image.pixelHeight(), image.pixels(), image.scale());
    return picture ? cairo_surface_reference(picture->surface()) : nullptr;
}

// One piece of a nine-part image: the source rectangle (in pixels) scaled onto the destination.
void drawPiece(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh, const ui::Rect& dest,
               double alpha) {
    // Zero cap insets give zero-sized corner and edge pieces, which are skipped here.
    if (sw <= 0 || sh <= 0 || dest.width() <= 0 || dest.height() <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, dest.x(), dest.y(), dest.width(), dest.height());
    cairo_clip(cr);
    // Maps the source rectangle onto `dest`: a 10-pixel-wide source piece drawn 20 points wide is
    // scaled by 2, then shifted by -sx so the piece starts at dest's origin.
    cairo_translate(cr, dest.x(), dest.y());
    cairo_scale(cr, dest.width() / sw, dest.height() / sh);
    cairo_set_source_surface(cr, surface, -sx, -sy);
    // Pad so that scaled edges do not fade into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace

cairo_surface_t* ImagePainter::surfaceFor(const ui::Image& image) {
    if (!image.pixels().empty()) return surfaceFromRgba(image);
    return DecodedImages::shared().surfaceFor(image);
}

void ImagePainter::drawImage(cairo_t* cr, const ui::Image& image, const ui::Rect& rect, double alpha) {
    // Nothing would show, so nothing is decoded.
    if (rect.isEmpty() || alpha <= 0) return;
    cairo_surface_t* surface = surfaceFor(image);
    // No pixels: a file or bytes that did not decode, or an image with no source.
    if (!surface) {
        drawPlaceholder(cr, image.name(), rect, alpha);
        return;
    }
    const double pw = cairo_image_surface_get_width(surface), ph = cairo_image_surface_get_height(surface);
    // Cap insets are in points; the surface is in pixels.
    const double kx = image.size().width > 0 ? pw / image.size().width : 1.0;
    const double ky = image.size().height > 0 ? ph / image.size().height : 1.0;
    const ui::EdgeInsets& caps = image.capInsets();
    // Caps are clamped so that left plus right never exceed the width: caps of 20 and 20 in a
    // 30-point rectangle give left 20 and right 10.
    const double left = std::clamp(caps.left, 0.0, rect.width()), right = std::clamp(caps.right, 0.0, rect.width() - left);
    const double top = std::clamp(caps.top, 0.0, rect.height()), bottom = std::clamp(caps.bottom, 0.0, rect.height() - top);
    // The four boundaries in source pixels, matching the destination's four in points; each piece
    // lies between two neighbouring boundaries.
    const double srcX[] = {0, left * kx, pw - right * kx, pw};
    const double srcY[] = {0, top * ky, ph - bottom * ky, ph};
    const double dstX[] = {rect.x(), rect.x() + left, rect.maxX() - right, rect.maxX()};
    const double dstY[] = {rect.y(), rect.y() + top, rect.maxY() - bottom, rect.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            drawPiece(cr, surface, srcX[column], srcY[row], srcX[column + 1] - srcX[column], srcY[row + 1] - srcY[row],
                      {dstX[column], dstY[row], dstX[column + 1] - dstX[column], dstY[row + 1] - dstY[row]}, alpha);
        }
    }
    // Releases the reference `surfaceFor` gave.
    cairo_surface_destroy(surface);
}

void ImagePainter::drawPlaceholder(cairo_t* cr, const std::string& name, const ui::Rect& rect, double alpha) {
    if (rect.isEmpty() || alpha <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_set_source_rgba(cr, 0.88, 0.88, 0.88, alpha);
    // Keeping the path lets it become the clip for the border and the label.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // The border is at most one point wide and thinner for tiny boxes. It is inset by half its
    // width so the stroke stays inside the box.
    const double line = std::min({1.0, rect.width() / 4, rect.height() / 4});
    cairo_rectangle(cr, rect.x() + line / 2, rect.y() + line / 2, rect.width() - line, rect.height() - line);
    cairo_set_line_width(cr, line);
    cairo_set_source_rgba(cr, 0.55, 0.55, 0.55, alpha);
    cairo_stroke(cr);
    // The label is a third of the box's height, from 4 to 12 points: height 60 gives 12, height 9
    // gives 4.
    const ui::Font font = ui::Font::systemFontOfSize(std::clamp(rect.height() / 3, 4.0, 12.0));
    // A line centred vertically, with a 2-point margin at each side.
    const ui::Rect text{rect.x() + 2, rect.midY() - font.lineHeight() / 2, rect.width() - 4, font.lineHeight()};
    TextPainter::drawText(cr, name.empty() ? "image" : name, text, font, {0.3, 0.3, 0.3, alpha},
                          ui::TextAlignment::Center);
    cairo_restore(cr);
}

}  // namespace render
