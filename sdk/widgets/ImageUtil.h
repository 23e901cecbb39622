#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

// Image helpers for the SDK. They work on images made of pixels; an image known only by its file
// or by its size has no pixels to work on and gives nothing.
class ImageUtil {
public:
    ImageUtil() = delete;

    // The part of the image inside the rectangle, in pixel coordinates (widened to whole pixels
    // and cut to the image); nothing when no pixel is inside.
    static std::shared_ptr<ui::Image> drawImgFromImagName(const ui::Image& image, double x, double y, double width,
                                                          double height);
    // An image of the large image's size at scale 1: the large image, with the small one drawn over
    // it at (x, y) at its own size.
    static std::shared_ptr<ui::Image> insertImgToImg(const ui::Image& large, const ui::Image& small, double x, double y);
    // Turned 180 degrees.
    static std::shared_ptr<ui::Image> rotateImage(const ui::Image& image);
    // Turned a quarter counter-clockwise.
    static std::shared_ptr<ui::Image> rotateImage90(const ui::Image& image);
    // Mirrored left to right.
    static std::shared_ptr<ui::Image> rotateImage90LineUp(const ui::Image& image);
    // Mirrored top to bottom.
    static std::shared_ptr<ui::Image> rotateImage90LineDown(const ui::Image& image);
    // The image drawn into a width x height bitmap; nothing for an empty size.
    static std::shared_ptr<ui::Image> transformWidth(int width, int height, const ui::Image& image);
    // A one-pixel image of the colour.
    static std::shared_ptr<ui::Image> createImageWithColor(ui::Color color);
    // The opaque colour of 0-255 components, each divided in single precision.
    static ui::Color createUIColorR(int red, int green, int blue);
};
