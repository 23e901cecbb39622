#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

// The plain label the SDK's screens are built of: one text in the system font, in one colour.
class SdkLabel {
public:
    SdkLabel() = delete;

    static std::shared_ptr<ui::Label> make(ui::Rect frame, const std::string& text, double size = 15,
                                           ui::Color color = ui::Color::rgb255(51, 51, 51));
};
