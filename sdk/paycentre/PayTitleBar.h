#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The title bar of the pay centre's screens: the screen's width, 64 points high, a centred white
// title and the back button "返回" on the left.
struct PayTitleBar {
    static constexpr double kHeight = 64;

    static PayTitleBar make(double width, const std::string& title);

    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> backButton;
};
