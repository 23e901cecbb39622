#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

// QR images: a sharp QR code of a given size, and a copy with its dark pixels recoloured and its
// light ones made transparent.
class SelfDefineImage {
public:
    SelfDefineImage() = delete;

    // The QR code of the text's UTF-8 bytes at error correction level H, as an opaque grey image at
    // one pixel per point: each module (the symbol has a one-module quiet zone) drawn as a block of
    // whole pixels, black or white, never blended. The image is `size` points square, cut to whole
    // pixels. Nothing for no text, an empty one, one too long for a QR code, or a size under a pixel.
    static std::shared_ptr<ui::Image> generateQRCodeImageWithInput(const std::optional<std::string>& input, double size);

    // The image drawn at one pixel per point (its size cut to whole points): every dark pixel (red,
    // green and blue, compared in that order, below 0x99, 0x99, 0x99) takes the colour given as
    // numbers 0...255 (cut to integers) and stays opaque; every other pixel becomes transparent.
    // Transparent parts of the image count as black. Nothing for a missing or empty image.
    static std::shared_ptr<ui::Image> replaceBlackColorWithUIImage(const std::shared_ptr<ui::Image>& image, double red,
                                                                   double green, double blue);
};
