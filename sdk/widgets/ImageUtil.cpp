/*
 * Works on raw pixel buffers of four bytes per pixel, row after row, with alpha last. hasPixels
 * gates every helper that reads pixels. The flips and the quarter turn rebuild an image by asking
 * each output pixel for its source pixel, and the crop copies whole row slices. The scaling and
 * compositing helpers draw into a zeroed, fully transparent bitmap with nearest-pixel source-over.
 * New images are made at scale 1, except the crop, which keeps the source's scale.
 */
#include "sdk/widgets/ImageUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// A pixel buffer of any length other than width x height x 4, including an empty one, counts as no
// pixels.
bool hasPixels(const ui::Image& image) {
    return image.pixelWidth() > 0 && image.pixelHeight() > 0 &&
           image.pixels().size() == static_cast<std::size_t>(image.pixelWidth()) * image.pixelHeight() * 4;
}

// Draws `image` over the premultiplied bitmap, stretched to `rect` (nearest pixel, source over).
void drawOver(Pixels& bitmap, int bitmapWidth, int bitmapHeight, const ui::Image& image, ui::Rect rect) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    // The covered pixels are rounded outward and cut to the bitmap; rows and columns whose sample
    // falls outside the image are skipped below.
    const int left = std::max(0, static_cast<int>(std::floor(rect.minX())));
    const int top = std::max(0, static_cast<int>(std::floor(rect.minY())));
    const int right = std::min(bitmapWidth, static_cast<int>(std::ceil(rect.maxX())));
    const int bottom = std::min(bitmapHeight, static_cast<int>(std::ceil(rect.maxY())));
    for (int y = top; y < bottom; ++y) {
        // Each target pixel samples the source at its centre: stretching 10 source rows over a
        // 20-point rect at y 0 maps row 5 to 5.5 * 10 / 20 = 2.75, which is source row 2.
        const int sy = static_cast<int>((y + 0.5 - rect.y()) * image.pixelHeight() / rect.height());
        if (sy < 0 || sy >= image.pixelHeight()) continue;
        for (int x = left; x < right; ++x) {
            const int sx = static_cast<int>((x + 0.5 - rect.x()) * image.pixelWidth() / rect.width());
            if (sx < 0 || sx >= image.pixelWidth()) continue;
            const std::uint8_t* from = &image.pixels()[(static_cast<std::size_t>(sy) * image.pixelWidth() + sx) * 4];
            std::uint8_t* to = &bitmap[(static_cast<std::size_t>(y) * bitmapWidth + x) * 4];
            // Source over with premultiplied colour: the target keeps (255 - alpha)/255 of itself,
            // rounded. With source alpha 128, a target byte of 200 becomes from + (200*127 +
            // 127)/255 = from + 100.
            const int keep = 255 - from[3];
            for (int c = 0; c < 4; ++c) to[c] = static_cast<std::uint8_t>(from[c] + (to[c] * keep + 127) / 255);
        }
    }
}

// A new image of width x height pixels whose pixel (x, y) is the source's pixel at source(x, y).
std::shared_ptr<ui::Image> remapped(const ui::Image& image, int width, int height,
                                    const std::function<std::pair<int, int>(int x, int y)>& source) {
    if (!hasPixels(image)) return nullptr;
    Pixels out(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [sx, sy] = source(x, y);
            const auto from = image.pixels().begin() + (static_cast<std::ptrdiff_t>(sy) * image.pixelWidth() + sx) * 4;
            std::copy(from, from + 4, out.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4);
        }
    }
    return ui::Image::imageWithPixels(width, height, std::move(out), 1.0);
}

}  // namespace

std::shared_ptr<ui::Image> ImageUtil::drawImgFromImagName(const ui::Image& image, double x, double y, double width,
                                                          double height) {
    if (!hasPixels(image)) return nullptr;
    const ui::Rect rect{x, y, width, height};
    // Rounding is outward: x -2.5 with width 5 gives pixel columns 0 to 2, since -3 is cut to 0
    // and 2.5 rounds up to 3.
    const int left = std::max(0, static_cast<int>(std::floor(rect.minX())));
    const int top = std::max(0, static_cast<int>(std::floor(rect.minY())));
    const int right = std::min(image.pixelWidth(), static_cast<int>(std::ceil(rect.maxX())));
    const int bottom = std::min(image.pixelHeight(), static_cast<int>(std::ceil(rect.maxY())));
    if (right <= left || bottom <= top) return nullptr;
    Pixels out;
    out.reserve(static_cast<std::size_t>(right - left) * (bottom - top) * 4);
    for (int row = top; row < bottom; ++row) {
        const auto start = image.pixels().begin() + (static_cast<std::ptrdiff_t>(row) * image.pixelWidth() + left) * 4;
        out.insert(out.end(), start, start + (right - left) * 4);
    }
    return ui::Image::imageWithPixels(right - left, bottom - top, std::move(out), image.scale());
}

std::shared_ptr<ui::Image> ImageUtil::insertImgToImg(const ui::Image& large, const ui::Image& small, double x, double y) {
    if (!hasPixels(large) || !hasPixels(small)) return nullptr;
    // The bitmap takes large.size() rounded up, not the pixel count, and both images are stretched
    // to their sizes within it.
    const int width = static_cast<int>(std::ceil(large.size().width));
    const int height = static_cast<int>(std::ceil(large.size().height));
    if (width <= 0 || height <= 0) return nullptr;
    Pixels bitmap(static_cast<std::size_t>(width) * height * 4, 0);
    drawOver(bitmap, width, height, large, {0, 0, large.size().width, large.size().height});
    drawOver(bitmap, width, height, small, {x, y, small.size().width, small.size().height});
    return ui::Image::imageWithPixels(width, height, std::move(bitmap), 1.0);
}

std::shared_ptr<ui::Image> ImageUtil::rotateImage(const ui::Image& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    // Output (x, y) reads the source's pixel mirrored in both axes, which is a half turn.
    return remapped(image, w, h, [w, h](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; });
}

std::shared_ptr<ui::Image> ImageUtil::rotateImage90(const ui::Image& image) {
    const int w = image.pixelWidth();
    // The output is h wide and w tall; output (x, y) reads source (w - 1 - y, x), so output column
    // 0 is source row 0 read from its right end.
    return remapped(image, image.pixelHeight(), w, [w](int x, int y) { return std::pair{w - 1 - y, x}; });
}

std::shared_ptr<ui::Image> ImageUtil::rotateImage90LineUp(const ui::Image& image) {
    const int w = image.pixelWidth();
    return remapped(image, w, image.pixelHeight(), [w](int x, int y) { return std::pair{w - 1 - x, y}; });
}

std::shared_ptr<ui::Image> ImageUtil::rotateImage90LineDown(const ui::Image& image) {
    const int h = image.pixelHeight();
    return remapped(image, image.pixelWidth(), h, [h](int x, int y) { return std::pair{x, h - 1 - y}; });
}

std::shared_ptr<ui::Image> ImageUtil::transformWidth(int width, int height, const ui::Image& image) {
    if (!hasPixels(image) || width <= 0 || height <= 0) return nullptr;
    Pixels bitmap(static_cast<std::size_t>(width) * height * 4, 0);
    drawOver(bitmap, width, height, image, {0, 0, static_cast<double>(width), static_cast<double>(height)});
    return ui::Image::imageWithPixels(width, height, std::move(bitmap), 1.0);
}

std::shared_ptr<ui::Image> ImageUtil::createImageWithColor(ui::Color color) {
    const auto channel = [](double value) {
        // Components are clamped to 0..1 and rounded to the nearest byte.
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    const double alpha = std::clamp(color.alpha, 0.0, 1.0);
    // Colour channels are multiplied by alpha to match the premultiplied bitmaps: red 1, green 0,
    // blue 0 at alpha 0.5 gives bytes 128, 0, 0, 128.
    Pixels pixel{channel(color.red * alpha), channel(color.green * alpha), channel(color.blue * alpha), channel(alpha)};
    return ui::Image::imageWithPixels(1, 1, std::move(pixel), 1.0);
}

ui::Color ImageUtil::createUIColorR(int red, int green, int blue) {
    return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f, static_cast<float>(blue) / 255.0f, 1};
}
