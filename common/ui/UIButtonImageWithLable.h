#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"

// A button that shows its image above its title.
class UIButtonImageWithLable {
public:
    static void setImage(ui::Button& button, const std::shared_ptr<ui::Image>& image, const std::string& title,
                         unsigned state);
};
