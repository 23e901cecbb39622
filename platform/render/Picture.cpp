/*
 * Wraps a cairo image surface as an owned, move-only picture with a pixel scale, and converts it
 * to and from the toolkit's pixel and PNG forms. PNG input has its header checked before cairo
 * decodes it through an in-memory read callback. It is then widened to ARGB32, so every read path
 * sees one layout. Pixels go in and out as premultiplied native-endian words. Reads flush the
 * surface first and writes mark it dirty afterwards, so cairo and direct memory access agree.
 * Writing hands the surface to PngWriter and the file to the sandbox's atomic write.
 */
#include "platform/render/Picture.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/Sandbox.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/ImageHeader.h"

namespace render {
namespace {

// Where cairo's stream reader is up to in the byte buffer. `at` never exceeds the buffer's size,
// because it only advances after the length check in readChunk.
struct ReadCursor {
    const core::Bytes* bytes;
    std::size_t at = 0;
};

// Cairo's read callback must fill exactly `length` bytes, so a short remainder fails the read
// instead of copying what is left: with 10 bytes left and 16 asked, it returns a read error.
cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->bytes->size() - cursor->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes->data() + cursor->at, length);
    cursor->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Any PNG cairo reads becomes ARGB32, so pixels read back one way whatever the file held.
cairo_surface_t* asArgb(cairo_surface_t* loaded) {
    // Takes ownership of `loaded`: it is either returned as is or destroyed here. A nullptr result
    // means the ARGB copy could not be made.
    if (cairo_image_surface_get_format(loaded) == CAIRO_FORMAT_ARGB32) return loaded;
    const int w = cairo_image_surface_get_width(loaded), h = cairo_image_surface_get_height(loaded);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, loaded, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(loaded);
    // A failed creation only shows up here, and the loaded surface is already gone either way.
    if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(argb);
        return nullptr;
    }
    return argb;
}

}  // namespace

cairo_surface_t* decodePng(const core::Bytes& png) {
    // Cairo allocates the whole picture the header announces before it reads a row of it.
    const auto header = ui::ImageHeader::png(png);
    if (!header || !header->withinLimit()) return nullptr;
    ReadCursor cursor{&png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    // Cairo's error surface still has to be destroyed.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_destroy(surface);
    return nullptr;
}

std::optional<Picture> Picture::blank(int pixelWidth, int pixelHeight, double scale) {
    // `!(scale > 0)` also rejects a NaN scale.
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(scale > 0)) return std::nullopt;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    // Cairo returns an error surface rather than null when it cannot make one, for example at an
    // overlarge size, and that surface still needs destroying.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    return Picture(surface, scale);
}

std::optional<Picture> Picture::fromPixels(int pixelWidth, int pixelHeight, const std::vector<std::uint8_t>& rgba,
                                           double scale) {
    // The buffer must hold exactly four bytes per pixel, so 3 by 2 pixels need 24 bytes.
    if (pixelWidth <= 0 || pixelHeight <= 0 ||
        rgba.size() != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 4) {
        return std::nullopt;
    }
    auto picture = blank(pixelWidth, pixelHeight, scale);
    if (!picture) return std::nullopt;
    cairo_surface_t* surface = picture->surface_;
    // Flush before touching the memory directly, and mark it dirty afterwards, so cairo's idea of
    // the surface and its bytes agree.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so each row starts at y * stride, not at y * width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixelHeight; ++y) {
        for (int x = 0; x < pixelWidth; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * pixelWidth + x) * 4];
            // Both are premultiplied; cairo wants one native-endian word per pixel.
            const std::uint32_t argb = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                                       (std::uint32_t{p[1]} << 8) | p[2];
            // Bytes R,G,B,A of (10, 20, 30, 255) become the word 0xFF0A141E, stored in the
            // machine's byte order.
            std::memcpy(data + y * stride + 4 * x, &argb, 4);
        }
    }
    cairo_surface_mark_dirty(surface);
    return picture;
}

std::optional<Picture> Picture::readPNG(const std::filesystem::path& path) {
    auto bytes = core::Sandbox::read(path);
    if (!bytes) return std::nullopt;
    return readPNG(*bytes);
}

std::optional<Picture> Picture::readPNG(const core::Bytes& png) {
    cairo_surface_t* decoded = decodePng(png);
    // asArgb only runs on a surface that decoded. A picture read from bytes starts at scale 1.
    cairo_surface_t* surface = decoded ? asArgb(decoded) : nullptr;
    if (!surface) return std::nullopt;
    return Picture(surface, 1.0);
}

std::optional<Picture> Picture::readImage(const ui::Image& image) {
    // Raw pixels win over encoded data, and encoded bytes win over a file path.
    if (!image.pixels().empty()) return fromPixels(image.pixelWidth(), image.pixelHeight(), image.pixels(), image.scale());
    std::optional<Picture> picture;
    if (!image.encodedData().empty()) {
        picture = readPNG(image.encodedData());
    } else if (image.filePath()) {
        picture = readPNG(*image.filePath());
    }
    // The decoded PNG came back at scale 1, so the image's own scale replaces it.
    if (picture) picture->scale_ = image.scale();
    return picture;
}

// The source is left without a surface, so its destructor releases nothing.
Picture::Picture(Picture&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), scale_(other.scale_) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    // Without the self check, moving a picture into itself would destroy the surface it keeps.
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        scale_ = other.scale_;
    }
    return *this;
}

Picture::~Picture() {
    if (surface_) cairo_surface_destroy(surface_);
}

int Picture::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }

int Picture::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

Pixel Picture::pixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {};
    // Flush so that pending cairo drawing reaches memory before it is read.
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, 4);
    const std::uint8_t a = argb >> 24;
    // A fully transparent pixel comes back as all zeros, which also keeps the division below from
    // dividing by zero.
    if (a == 0) return {};
    // Cairo keeps colour premultiplied by alpha; undo it.
    const auto straight = [a](std::uint32_t c) { return static_cast<std::uint8_t>((c * 255 + a / 2) / a); };
    // This is a rounded division: alpha 128 with a premultiplied value of 64 gives (64 * 255 + 64)
    // / 128 = 128.
    return {straight((argb >> 16) & 0xFF), straight((argb >> 8) & 0xFF), straight(argb & 0xFF), a};
}

Pixel Picture::pixelAtPoint(double x, double y) const {
    // This uses floor rather than truncation, so a point just left of or above the origin falls
    // outside. At scale 2, x = -0.25 gives pixel -1 and a transparent result, while (1.6, 0.2)
    // gives pixel (3, 0).
    return pixelAt(static_cast<int>(std::floor(x * scale_)), static_cast<int>(std::floor(y * scale_)));
}

std::vector<std::uint8_t> Picture::premultipliedRGBA() const {
    std::vector<std::uint8_t> rgba;
    if (!surface_) return rgba;
    cairo_surface_flush(surface_);
    const int w = pixelWidth(), h = pixelHeight(), stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    rgba.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t argb;
            std::memcpy(&argb, data + y * stride + 4 * x, 4);
            // This undoes fromPixels' packing but keeps the colour premultiplied. A picture
            // without a surface gives an empty vector.
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                     static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
        }
    }
    return rgba;
}

core::Bytes Picture::pngBytes() const {
    // A null or non-image surface gives empty bytes from the encoder.
    return PngWriter::encode(surface_);
}

bool Picture::writePNG(const std::filesystem::path& path) const {
    const core::Bytes png = pngBytes();
    // Empty bytes mean encoding failed, and then the file is not touched.
    return !png.empty() && core::Sandbox::writeAtomically(path, png);
}

}  // namespace render
