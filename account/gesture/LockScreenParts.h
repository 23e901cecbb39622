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
// A plain text button such as "忘记手势密码".
std::shared_ptr<ui::Button> linkButton(const std::string& title, ui::Rect frame);
// The left item of the navigation bar.
std::shared_ptr<ui::Button> backButton();

}  // namespace LockScreenParts
