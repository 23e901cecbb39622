#pragma once

#include <string>

#include "platform/core/Value.h"

namespace ui {

// A quick action on the app's home-screen icon.
struct ShortcutItem {
    std::string type;
    std::string localizedTitle;
    std::string localizedSubtitle;
    core::Value userInfo = core::Value::object();
};

}  // namespace ui
