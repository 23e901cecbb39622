#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace ui {

// What a controller shows in a tab bar.
struct TabBarItem {
    std::string title;
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> selectedImage;
    std::optional<std::string> badgeValue;
    int tag = 0;
};

}  // namespace ui
