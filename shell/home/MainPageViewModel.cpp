/*
 * Makes the home page's header buttons and, while no operator phone has ever been set, puts the
 * default head on the person button the model keeps.
 */
#include "shell/home/MainPageViewModel.h"

#include "common/session/LoginInfo.h"

std::shared_ptr<ui::Button> MainPageViewModel::createHeaderButton(const std::shared_ptr<ui::Image>& picture) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 24, 24});
    button->setBackgroundImage(picture, ui::ControlStateNormal);
    return button;
}

void MainPageViewModel::freshUI() {
    // Absent, not merely empty: a sign-out leaves an empty phone behind.
    if (LoginInfo::sharedInstance().loginPhone.has_value() || !personButton_) return;
    personButton_->setImage(ui::Image::imageNamed("defaultHead"), ui::ControlStateNormal);
}
