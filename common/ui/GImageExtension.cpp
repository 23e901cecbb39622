/*
 * Makes new images from an image by cropping, scaling, rotating, turning grey, or from one colour,
 * all at one pixel per point. An image without pixels is first decoded from its PNG. Each result
 * is drawn into a premultiplied RGBA Canvas: every canvas pixel centre is mapped back to a point
 * of the source, and the nearest source pixel is blended over it. The results come from
 * ui::Image::imageWithPixels. Sizes that are not finite, not positive or above 16384 give no
 * image.
 */
#include "common/ui/GImageExtension.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/render/Picture.h"

namespace {

// Sides beyond this are refused rather than allocated.
constexpr int maximumSide = 16384;

// Whole pixels for a length in points at one pixel per point; 0 for nothing drawable.
int pixelsFor(double points) {
    if (!std::isfinite(points) || points <= 0 || points > maximumSide) return 0;
    // The small subtraction absorbs rounding: 50.0000000001 gives 50, while 10.5 gives 11.
    return static_cast<int>(std::ceil(points - 1e-6));
}

// A premultiplied RGBA bitmap at one pixel per point.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Zero-filled, so pixels no source pixel reaches stay fully transparent.
    Canvas(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

    // Draws the image with `toSource` mapping a canvas point to a point of the image (in its
    // points), nearest pixel, source over.
    template <class Map>
    void draw(const ui::Image& image, Map toSource) {
        const auto& src = image.pixels();
        if (src.empty()) return;
        const int sw = image.pixelWidth(), sh = image.pixelHeight();
        const double scale = image.scale();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const ui::Point p = toSource(ui::Point{x + 0.5, y + 0.5});
                // The pixel centre is mapped to source points, then scaled to source pixels and
                // floored; at scale 2, point 3.25 takes pixel 6.
                const double sx = std::floor(p.x * scale), sy = std::floor(p.y * scale);
                // Written as a negation so that NaN coordinates are skipped too.
                if (!(sx >= 0 && sy >= 0 && sx < sw && sy < sh)) continue;
                const std::size_t from = (static_cast<std::size_t>(sy) * sw + static_cast<std::size_t>(sx)) * 4;
                const std::size_t to = (static_cast<std::size_t>(y) * width + x) * 4;
                // Premultiplied source-over: out = src + dst·(255−alpha)/255, rounded. An opaque
                // source replaces the destination; alpha 0 leaves it unchanged.
                const unsigned alpha = src[from + 3];
                for (int c = 0; c < 4; ++c) {
                    rgba[to + c] = static_cast<std::uint8_t>(
                        std::min(255u, src[from + c] + (rgba[to + c] * (255 - alpha) + 127) / 255));
                }
            }
        }
    }

    // The image scaled into the rectangle (in canvas points).
    void drawIn(const ui::Image& image, ui::Rect r) {
        if (r.width() <= 0 || r.height() <= 0) return;
        const ui::Size s = image.size();
        draw(image, [&](ui::Point p) {
            // The rectangle is stretched onto the whole image, so unequal ratios distort it.
            return ui::Point{(p.x - r.x()) * s.width / r.width(), (p.y - r.y()) * s.height / r.height()};
        });
    }

    std::shared_ptr<ui::Image> image() { return ui::Image::imageWithPixels(width, height, std::move(rgba)); }
};

// The image with its pixels at hand: itself when made of pixels, else its PNG decoded at the same
// scale; itself again when there is nothing to decode (a picture known by its size only).
std::shared_ptr<ui::Image> withPixels(const std::shared_ptr<ui::Image>& image) {
    // A null image, or one that already has pixels, is returned unchanged.
    if (!image || !image->pixels().empty()) return image;
    const auto picture = render::Picture::readImage(*image);
    // An image that cannot be read keeps no pixels; draw then returns at once, and the result is a
    // transparent canvas.
    if (!picture) return image;
    return ui::Image::imageWithPixels(picture->pixelWidth(), picture->pixelHeight(), picture->premultipliedRGBA(),
                                      picture->scale());
}

std::shared_ptr<ui::Image> scaledOnCanvas(const std::shared_ptr<ui::Image>& original, ui::Size target, bool fill) {
    const auto image = withPixels(original);
    if (!image) return nullptr;
    const int w = pixelsFor(target.width), h = pixelsFor(target.height);
    const ui::Size s = image->size();
    if (w == 0 || h == 0 || s.width <= 0 || s.height <= 0) return nullptr;
    const double fx = target.width / s.width, fy = target.height / s.height;
    // For example, a 200×100 image into 50×50: fill takes 0.5, drawing 100×50 at x −25 and
    // cropping the sides. Fit takes 0.25, drawing 50×25 at y 12.5 and leaving transparent bands.
    const double factor = fill ? std::max(fx, fy) : std::min(fx, fy);
    const double dw = s.width * factor, dh = s.height * factor;
    Canvas canvas(w, h);
    canvas.drawIn(*image, {(target.width - dw) / 2, (target.height - dh) / 2, dw, dh});
    return canvas.image();
}

}  // namespace

std::shared_ptr<ui::Image> GImageExtension::imageAtRect(const std::shared_ptr<ui::Image>& original, ui::Rect rect) {
    const auto image = withPixels(original);
    if (!image) return nullptr;
    // The bitmap's own pixels, the rectangle widened to whole pixels and cut to the bitmap.
    const double left = std::max(0.0, std::floor(rect.minX()));
    const double top = std::max(0.0, std::floor(rect.minY()));
    const double right = std::min<double>(image->pixelWidth(), std::ceil(rect.maxX()));
    const double bottom = std::min<double>(image->pixelHeight(), std::ceil(rect.maxY()));
    if (!(right > left && bottom > top)) return nullptr;
    Canvas canvas(static_cast<int>(right - left), static_cast<int>(bottom - top));
    const double scale = image->scale();
    // Dividing by scale turns the pixel back into points, which draw multiplies by scale again.
    canvas.draw(*image, [&](ui::Point p) { return ui::Point{(p.x + left) / scale, (p.y + top) / scale}; });
    return canvas.image();
}

std::shared_ptr<ui::Image> GImageExtension::imageByScalingProportionallyToMinimumSize(
    const std::shared_ptr<ui::Image>& image, ui::Size size) {
    return scaledOnCanvas(image, size, true);
}

std::shared_ptr<ui::Image> GImageExtension::imageByScalingProportionallyToSize(const std::shared_ptr<ui::Image>& image,
                                                                              ui::Size size) {
    return scaledOnCanvas(image, size, false);
}

std::shared_ptr<ui::Image> GImageExtension::imageByScalingToSize(const std::shared_ptr<ui::Image>& original,
                                                                ui::Size size) {
    const auto image = withPixels(original);
    if (!image) return nullptr;
    const int w = pixelsFor(size.width), h = pixelsFor(size.height);
    if (w == 0 || h == 0) return nullptr;
    Canvas canvas(w, h);
    canvas.drawIn(*image, {0, 0, size.width, size.height});
    return canvas.image();
}

std::shared_ptr<ui::Image> GImageExtension::imageRotatedByRadians(const std::shared_ptr<ui::Image>& image,
                                                                 double radians) {
    return imageRotatedByDegrees(image, radians * 180.0 / std::numbers::pi);
}

std::shared_ptr<ui::Image> GImageExtension::imageRotatedByDegrees(const std::shared_ptr<ui::Image>& original,
                                                                 double degrees) {
    const auto image = withPixels(original);
    if (!image || !std::isfinite(degrees)) return nullptr;
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const ui::Size size = image->size();
    // The bounding box of the turned image: a 100×50 image at 90° gives 50×100, with pixelsFor
    // absorbing the tiny cosine left over.
    const double boxWidth = std::fabs(size.width * c) + std::fabs(size.height * s);
    const double boxHeight = std::fabs(size.width * s) + std::fabs(size.height * c);
    const int w = pixelsFor(boxWidth), h = pixelsFor(boxHeight);
    if (w == 0 || h == 0) return nullptr;
    Canvas canvas(w, h);
    // Each canvas point, taken about the canvas centre, turned back by the angle onto the image.
    canvas.draw(*image, [&](ui::Point p) {
        const double dx = p.x - w / 2.0, dy = p.y - h / 2.0;
        // This is the inverse rotation, taken from the canvas centre to the image centre, so every
        // canvas pixel finds its source.
        return ui::Point{dx * c + dy * s + size.width / 2, -dx * s + dy * c + size.height / 2};
    });
    return canvas.image();
}

std::shared_ptr<ui::Image> GImageExtension::imageWithColor(ui::Color color) {
    const auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 255));
    };
    // Colours are premultiplied by alpha. For example, red at alpha 0.5 gives bytes 128, 0, 0,
    // 128.
    const double a = std::clamp(std::isfinite(color.alpha) ? color.alpha : 0.0, 0.0, 1.0);
    return ui::Image::imageWithPixels(1, 1, {byte(color.red * a), byte(color.green * a), byte(color.blue * a), byte(a)});
}

std::shared_ptr<ui::Image> GImageExtension::getGrayImage(const std::shared_ptr<ui::Image>& original) {
    const auto image = withPixels(original);
    if (!image) return nullptr;
    const ui::Size size = image->size();
    if (!(size.width >= 1 && size.height >= 1 && size.width <= maximumSide && size.height <= maximumSide)) return nullptr;
    // The canvas is sized in points with the fraction cut off. A scale-2 image of 100 points
    // therefore comes out 100 pixels wide.
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    Canvas canvas(w, h);
    canvas.drawIn(*image, {0, 0, size.width, size.height});
    for (std::size_t i = 0; i < canvas.rgba.size(); i += 4) {
        // The weights sum to 1 and alpha is kept. For example, 200, 100, 50 gives 124.5, truncated
        // to 124.
        const double grey = 0.3 * canvas.rgba[i] + 0.59 * canvas.rgba[i + 1] + 0.11 * canvas.rgba[i + 2];
        const auto value = static_cast<std::uint8_t>(grey);
        canvas.rgba[i] = canvas.rgba[i + 1] = canvas.rgba[i + 2] = value;
    }
    return canvas.image();
}
