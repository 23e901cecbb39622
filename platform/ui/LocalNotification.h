#pragma once

#include <string>

#include "platform/core/Value.h"

namespace ui {

// A notification the app asks the system to show at a time (seconds on the run loop's clock).
struct LocalNotification {
    double fireDate = 0;
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    int applicationIconBadgeNumber = 0;
    core::Value userInfo = core::Value::object();
};

}  // namespace ui
