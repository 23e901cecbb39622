#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The pieces the gesture lock screens' interface files are made of, so the three screens look alike.
namespace LockScreenParts {

ui::Color linkColor();
// A white view at the main screen's size that follows its screen's size.
std::shared_ptr<ui::View> rootView();
// The instruction above the pad.
std::shared_ptr<ui::Label> hintLabel(ui::Rect frame);
// The wrong-pattern message, hidden until needed.
std::shared_ptr<ui::Label> errorHintLabel(ui::Rect frame);
// A plain text button.
std::shared_ptr<ui::Button> linkButton(const std::string& title, ui::Rect frame);
// The "忘记手势密码" button, centred just below a pad whose bottom is at `padBottom`.
std::shared_ptr<ui::Button> forgetButton(double padBottom);
// The left item of the navigation bar.
std::shared_ptr<ui::Button> backButton();

// A tap on the button calls the screen's action while the screen lives.
template <class Screen>
void connect(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<Screen>& screen, void (Screen::*action)()) {
    button->addTarget([weak = std::weak_ptr<Screen>(screen), action](ui::Control&) {
        if (const auto owner = weak.lock()) ((*owner).*action)();
    }, ui::ControlEventTouchUpInside);
}

}  // namespace LockScreenParts
