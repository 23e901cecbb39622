#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

// Image helpers of the content screens: two of them are GImageExtension's, plus stretchable
// resource images.
class imageContent {
public:
    static std::shared_ptr<ui::Image> imageByScalingProportionallyToSize(const std::shared_ptr<ui::Image>& image,
                                                                        ui::Size size);
    static std::shared_ptr<ui::Image> imageWithColor(ui::Color color);
    // The named resource image stretchable between the cap insets; nothing for an empty name or
    // a missing picture.
    static std::shared_ptr<ui::Image> resizableImageName(const std::string& name, ui::EdgeInsets capInsets);
};
