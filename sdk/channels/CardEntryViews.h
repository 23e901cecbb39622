#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The card number, the card password (secure entry) and, under them, the captcha row (hidden until
// a captcha is needed) of the card channels' interface files, in one section of the given width.
struct CardEntryViews {
    static constexpr double kHeight = 140;

    static CardEntryViews build(double width, const std::string& numberPlaceholder, const std::string& passwordPlaceholder);

    std::shared_ptr<ui::View> section;
    std::shared_ptr<ui::TextField> cardId, password, captcha;
    std::shared_ptr<ui::View> captchaRow;
    std::shared_ptr<ui::Button> captchaImage;
};
