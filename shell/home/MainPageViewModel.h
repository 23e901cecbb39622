#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

// Makes the home page's header buttons and keeps its person button.
class MainPageViewModel {
public:
    // A new 24 x 24 button with the picture as its normal background.
    static std::shared_ptr<ui::Button> createHeaderButton(const std::shared_ptr<ui::Image>& picture);

    // Until somebody has signed in (the operator user's phone was never set), the person button
    // shows the default head.
    void freshUI();

    const std::shared_ptr<ui::Button>& personButton() const { return personButton_; }
    void setPersonButton(std::shared_ptr<ui::Button> button) { personButton_ = std::move(button); }

private:
    std::shared_ptr<ui::Button> personButton_;
};
