#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

// Crops, scalings, rotation, a one-colour image and a greyscale copy. Each result is a new image
// drawn into a fresh bitmap at one pixel per point; nothing comes back for a missing image or an
// empty canvas. A picture kept as PNG (a named resource, bytes received) is decoded first; one known
// only by its size (the image manifest) has no pixels and draws as transparent.
class GImageExtension {
public:
    // The part of the image's bitmap (pixel coordinates) inside the rectangle.
    static std::shared_ptr<ui::Image> imageAtRect(const std::shared_ptr<ui::Image>& image, ui::Rect rect);
    // Scaled by the larger factor and centred on a canvas of the size: fills it, the overflow cut off.
    static std::shared_ptr<ui::Image> imageByScalingProportionallyToMinimumSize(const std::shared_ptr<ui::Image>& image,
                                                                               ui::Size size);
    // Scaled by the smaller factor and centred on a canvas of the size: fits inside it.
    static std::shared_ptr<ui::Image> imageByScalingProportionallyToSize(const std::shared_ptr<ui::Image>& image,
                                                                        ui::Size size);
    // Stretched to exactly the size.
    static std::shared_ptr<ui::Image> imageByScalingToSize(const std::shared_ptr<ui::Image>& image, ui::Size size);
    static std::shared_ptr<ui::Image> imageRotatedByRadians(const std::shared_ptr<ui::Image>& image, double radians);
    // Turned clockwise on screen about its centre, on a canvas the size of the turned image's
    // bounding box.
    static std::shared_ptr<ui::Image> imageRotatedByDegrees(const std::shared_ptr<ui::Image>& image, double degrees);
    // A 1 x 1 point image filled with the colour.
    static std::shared_ptr<ui::Image> imageWithColor(ui::Color color);
    // Red, green and blue each replaced by 0.3 red + 0.59 green + 0.11 blue (on the stored,
    // premultiplied values), alpha kept; the size in whole points.
    static std::shared_ptr<ui::Image> getGrayImage(const std::shared_ptr<ui::Image>& image);
};
