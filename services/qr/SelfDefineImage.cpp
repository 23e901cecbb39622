/*
 * Draws QR codes pixel by pixel from the generated symbol, and recolours an image by thresholding
 * each pixel, making the light ones transparent.
 */
#include "services/qr/SelfDefineImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/ui/GImageExtension.h"
#include "platform/device/QRCodeGenerator.h"

namespace {

// Cuts a colour number to an integer byte: 90.9 gives 90, 300 gives 255 and -3 gives 0.
std::uint8_t component(double value) { return static_cast<std::uint8_t>(std::clamp(std::trunc(value), 0.0, 255.0)); }

}  // namespace

std::shared_ptr<ui::Image> SelfDefineImage::generateQRCodeImageWithInput(const std::optional<std::string>& input,
                                                                       double size) {
    // The negated comparison also turns away a size that is not a number.
    if (!input || !(size >= 1)) return nullptr;
    const auto symbol = device::QRCodeGenerator::generate(*input);
    if (!symbol) return nullptr;
    const int extent = symbol->width;
    const double scale = size / extent;
    // extent * (size / extent) may land a hair under `size` (33 * (200 / 33) < 200): the nudge keeps
    // a whole size whole.
    const int pixels = static_cast<int>(std::floor(extent * scale + 1e-9));
    // Every pixel starts opaque white; only pixels over dark modules are overwritten with black
    // below.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels) * pixels * 4, 255);
    for (int y = 0; y < pixels; ++y) {
        // The module under the pixel's centre: nearest neighbour, so no pixel mixes two modules.
        const int moduleY = std::min(extent - 1, static_cast<int>((y + 0.5) / scale));
        for (int x = 0; x < pixels; ++x) {
            const int moduleX = std::min(extent - 1, static_cast<int>((x + 0.5) / scale));
            if (!symbol->isDark(moduleX, moduleY)) continue;
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * pixels + x) * 4];
            p[0] = p[1] = p[2] = 0;
        }
    }
    return ui::Image::imageWithPixels(pixels, pixels, std::move(rgba));
}

std::shared_ptr<ui::Image> SelfDefineImage::replaceBlackColorWithUIImage(const std::shared_ptr<ui::Image>& image,
                                                                       double red, double green, double blue) {
    if (!image) return nullptr;
    const int w = static_cast<int>(image->size().width), h = static_cast<int>(image->size().height);
    if (w <= 0 || h <= 0) return nullptr;
    // Redrawing at the point size gives a bitmap at one pixel per point whose pixels can be read
    // directly; a bitmap of any other size gives nothing.
    const auto drawn = GImageExtension::imageByScalingToSize(image, {static_cast<double>(w), static_cast<double>(h)});
    if (!drawn || drawn->pixelWidth() != w || drawn->pixelHeight() != h) return nullptr;
    const std::uint8_t r = component(red), g = component(green), b = component(blue);
    std::vector<std::uint8_t> rgba = drawn->pixels();
    // The i + 3 bound skips any trailing bytes that do not make a whole pixel.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Premultiplied values are the image over black, as an opaque bitmap holds it.
        const std::uint32_t value = (std::uint32_t{rgba[i]} << 16) | (std::uint32_t{rgba[i + 1]} << 8) | rgba[i + 2];
        // The test compares the packed 24-bit value, so red decides first: (0x98, 0xFF, 0xFF)
        // counts as dark, while (0x99, 0x00, 0x00) does not.
        const bool dark = value < 0x999999;
        rgba[i] = dark ? r : 0;
        rgba[i + 1] = dark ? g : 0;
        rgba[i + 2] = dark ? b : 0;
        rgba[i + 3] = dark ? 255 : 0;
    }
    return ui::Image::imageWithPixels(w, h, std::move(rgba));
}
