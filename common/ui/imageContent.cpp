/*
 * Passes scaling and plain-colour images on to GImageExtension, and turns named resources into
 * stretchable images, returning null instead of an image when the name or resource is missing.
 */
#include "common/ui/imageContent.h"

#include "common/ui/GImageExtension.h"

std::shared_ptr<ui::Image> imageContent::imageByScalingProportionallyToSize(const std::shared_ptr<ui::Image>& image,
                                                                           ui::Size size) {
    return GImageExtension::imageByScalingProportionallyToSize(image, size);
}

std::shared_ptr<ui::Image> imageContent::imageWithColor(ui::Color color) { return GImageExtension::imageWithColor(color); }

std::shared_ptr<ui::Image> imageContent::resizableImageName(const std::string& name, ui::EdgeInsets capInsets) {
    // An empty name returns null before any resource lookup is made.
    if (name.empty()) return nullptr;
    auto image = ui::Image::imageNamed(name);
    return image ? image->resizableImageWithCapInsets(capInsets) : nullptr;
}
