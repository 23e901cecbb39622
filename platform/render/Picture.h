#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/ui/Image.h"

typedef struct _cairo_surface cairo_surface_t;

namespace render {

// One pixel, straight (not premultiplied) RGBA.
struct Pixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    bool operator==(const Pixel&) const = default;
};

// PNG bytes decoded as cairo reads them (RGB24 for a picture without alpha): a new surface of the
// caller's, or nothing when the bytes do not decode or their header's size is over the limit
// (ui::ImageHeader::kLargestSide), which is checked first.
cairo_surface_t* decodePng(const core::Bytes& png);

// A drawn picture: an ARGB image in pixels, `scale` pixels per point. It owns its cairo surface.
class Picture {
public:
    // A transparent picture of that many pixels; nothing when cairo cannot make one that size.
    static std::optional<Picture> blank(int pixelWidth, int pixelHeight, double scale = 1.0);
    // A picture of premultiplied RGBA pixels (the toolkit's own pixel form), row by row; nothing when
    // their count is not the size's.
    static std::optional<Picture> fromPixels(int pixelWidth, int pixelHeight, const std::vector<std::uint8_t>& rgba,
                                             double scale = 1.0);
    // The PNG file or bytes read back; nothing when they are not a PNG `decodePng` takes.
    static std::optional<Picture> readPNG(const std::filesystem::path& path);
    static std::optional<Picture> readPNG(const core::Bytes& png);
    // A toolkit image's picture at the image's scale: its pixels, or the PNG it keeps (its bytes, or
    // the file it names); nothing when it keeps none or it does not decode.
    static std::optional<Picture> readImage(const ui::Image& image);

    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    ~Picture();

    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return scale_; }

    // The pixel at (x, y) in pixels; transparent outside the picture.
    Pixel pixelAt(int x, int y) const;
    // The pixel under the point (x, y) in points.
    Pixel pixelAtPoint(double x, double y) const;
    // Every pixel, row by row, as RGBA premultiplied by alpha (the toolkit's own pixel form).
    std::vector<std::uint8_t> premultipliedRGBA() const;

    // The picture as PNG bytes (empty when cairo fails), or written atomically to a file.
    core::Bytes pngBytes() const;
    bool writePNG(const std::filesystem::path& path) const;

    // The surface itself, for drawing onto the picture with cairo.
    cairo_surface_t* surface() const { return surface_; }

private:
    Picture(cairo_surface_t* surface, double scale) : surface_(surface), scale_(scale) {}

    cairo_surface_t* surface_ = nullptr;
    double scale_ = 1.0;
};

}  // namespace render
