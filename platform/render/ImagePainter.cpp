#include "platform/render/ImagePainter.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/render/ParallelWork.h"
#include "platform/render/Picture.h"
#include "platform/render/TextPainter.h"

namespace render {
namespace {

// The image's own pixels as a surface of the caller's.
cairo_surface_t* surfaceFromRgba(const ui::Image& image) {
    const auto picture = Picture::fromPixels(image.pixelWidth(), image.pixelHeight(), image.pixels(), image.scale());
    return picture ? cairo_surface_reference(picture->surface()) : nullptr;
}

// A PNG kept in memory as a cairo surface; nothing when the bytes do not decode (JPEG among them).
cairo_surface_t* surfaceFromPng(const core::Bytes& png) {
    struct Cursor {
        const core::Bytes* bytes;
        std::size_t offset = 0;
    } cursor{&png};
    const auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto* c = static_cast<Cursor*>(closure);
        if (c->bytes->size() - c->offset < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, c->bytes->data() + c->offset, length);
        c->offset += length;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, &cursor);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_destroy(surface);
    return nullptr;
}

// The picture's PNG bytes or file decoded; nothing when it has neither or they do not decode.
cairo_surface_t* decode(const ui::Image& image) {
    if (!image.encodedData().empty()) return surfaceFromPng(image.encodedData());
    if (!image.filePath()) return nullptr;
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(image.filePath()->c_str());
    if (cairo_surface_status(loaded) == CAIRO_STATUS_SUCCESS) return loaded;
    cairo_surface_destroy(loaded);
    return nullptr;
}

// One piece of a nine-part image: the source rectangle (in pixels) scaled onto the destination.
void drawPiece(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh, const ui::Rect& dest,
               double alpha) {
    if (sw <= 0 || sh <= 0 || dest.width() <= 0 || dest.height() <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, dest.x(), dest.y(), dest.width(), dest.height());
    cairo_clip(cr);
    cairo_translate(cr, dest.x(), dest.y());
    cairo_scale(cr, dest.width() / sw, dest.height() / sh);
    cairo_set_source_surface(cr, surface, -sx, -sy);
    // Pad so that scaled edges do not fade into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace

ImagePainter::~ImagePainter() {
    for (auto& [path, surface] : files_) {
        if (surface) cairo_surface_destroy(surface);
    }
    for (auto& [bytes, surface] : decoded_) {
        if (surface) cairo_surface_destroy(surface);
    }
}

void ImagePainter::load(const std::vector<const ui::Image*>& images) {
    // Each picture not loaded yet, once: its slot in the cache, and what fills it.
    std::vector<std::pair<cairo_surface_t**, const ui::Image*>> missing;
    for (const ui::Image* image : images) {
        if (!image || !image->pixels().empty()) continue;
        if (!image->encodedData().empty()) {
            auto [it, added] = decoded_.try_emplace(image->encodedData(), nullptr);
            if (added) missing.emplace_back(&it->second, image);
        } else if (image->filePath()) {
            auto [it, added] = files_.try_emplace(*image->filePath(), nullptr);
            if (added) missing.emplace_back(&it->second, image);
        }
    }
    ParallelWork::run(missing.size(), [&](std::size_t i) { *missing[i].first = decode(*missing[i].second); });
}

cairo_surface_t* ImagePainter::surfaceFor(const ui::Image& image) {
    if (!image.pixels().empty()) return surfaceFromRgba(image);
    load({&image});
    cairo_surface_t* surface = nullptr;
    if (!image.encodedData().empty()) {
        if (const auto found = decoded_.find(image.encodedData()); found != decoded_.end()) surface = found->second;
    } else if (image.filePath()) {
        if (const auto found = files_.find(*image.filePath()); found != files_.end()) surface = found->second;
    }
    return surface ? cairo_surface_reference(surface) : nullptr;
}

void ImagePainter::drawImage(cairo_t* cr, const ui::Image& image, const ui::Rect& rect, double alpha) {
    if (rect.isEmpty() || alpha <= 0) return;
    cairo_surface_t* surface = surfaceFor(image);
    if (!surface) {
        drawPlaceholder(cr, image.name(), rect, alpha);
        return;
    }
    const double pw = cairo_image_surface_get_width(surface), ph = cairo_image_surface_get_height(surface);
    // Cap insets are in points; the surface is in pixels.
    const double kx = image.size().width > 0 ? pw / image.size().width : 1.0;
    const double ky = image.size().height > 0 ? ph / image.size().height : 1.0;
    const ui::EdgeInsets& caps = image.capInsets();
    const double left = std::clamp(caps.left, 0.0, rect.width()), right = std::clamp(caps.right, 0.0, rect.width() - left);
    const double top = std::clamp(caps.top, 0.0, rect.height()), bottom = std::clamp(caps.bottom, 0.0, rect.height() - top);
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
    cairo_surface_destroy(surface);
}

void ImagePainter::drawPlaceholder(cairo_t* cr, const std::string& name, const ui::Rect& rect, double alpha) {
    if (rect.isEmpty() || alpha <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_set_source_rgba(cr, 0.88, 0.88, 0.88, alpha);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    const double line = std::min({1.0, rect.width() / 4, rect.height() / 4});
    cairo_rectangle(cr, rect.x() + line / 2, rect.y() + line / 2, rect.width() - line, rect.height() - line);
    cairo_set_line_width(cr, line);
    cairo_set_source_rgba(cr, 0.55, 0.55, 0.55, alpha);
    cairo_stroke(cr);
    const ui::Font font = ui::Font::systemFontOfSize(std::clamp(rect.height() / 3, 4.0, 12.0));
    const ui::Rect text{rect.x() + 2, rect.midY() - font.lineHeight() / 2, rect.width() - 4, font.lineHeight()};
    TextPainter::drawText(cr, name.empty() ? "image" : name, text, font, {0.3, 0.3, 0.3, alpha},
                          ui::TextAlignment::Center);
    cairo_restore(cr);
}

}  // namespace render
