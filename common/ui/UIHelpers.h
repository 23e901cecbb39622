#pragma once

#include <memory>
#include <string>

#include "platform/ui/AlertView.h"

// System alerts with a single button and no delegate.
class UIHelpers {
public:
    static std::shared_ptr<ui::AlertView> showAlertWithTitle(const std::string& title, const std::string& msg,
                                                             const std::string& buttonTitle);
    // With the localised "OK" as the button.
    static std::shared_ptr<ui::AlertView> showAlertWithTitle(const std::string& title);
    static std::shared_ptr<ui::AlertView> showAlertWithTitle(const std::string& title, const std::string& msg);
};
