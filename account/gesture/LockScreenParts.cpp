/*
 * Builds the shared views of the gesture lock screens from fixed fonts, colours and frames. Every
 * function returns a new view that is not yet attached, so each screen adds and positions what it
 * gets. rootView and forgetButton size themselves from the main screen's bounds at the moment they
 * are called.
 */
#include "account/gesture/LockScreenParts.h"

#include "account/gesture/GestureLockTexts.h"
#include "platform/ui/Screen.h"

namespace LockScreenParts {
namespace {

// Width of the forget button; its frame is centred horizontally on the screen using this width.
constexpr double kForgetWidth = 120;

}  // namespace

ui::Color linkColor() { return ui::Color::rgb255(102, 102, 102); }

std::shared_ptr<ui::View> rootView() {
    auto root = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(ui::Color::whiteColor());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    return root;
}

std::shared_ptr<ui::Label> hintLabel(ui::Rect frame) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFontOfSize(17));
    label->setTextColor(ui::Color::rgb255(51, 51, 51));
    label->textAlignment = ui::TextAlignment::Center;
    return label;
}

std::shared_ptr<ui::Label> errorHintLabel(ui::Rect frame) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFontOfSize(14));
    label->setTextColor(ui::Color::rgb255(208, 36, 36));
    label->textAlignment = ui::TextAlignment::Center;
    label->setHidden(true);
    return label;
}

// Title colour and font are set for the normal state only; other control states get whatever
// ui::Button gives them.
std::shared_ptr<ui::Button> linkButton(const std::string& title, ui::Rect frame) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(linkColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    return button;
}

// For a screen 375 wide, the frame is {127.5, padBottom + 12, 120, 30}: centred horizontally and
// 12 below the pad.
std::shared_ptr<ui::Button> forgetButton(double padBottom) {
    const double width = ui::Screen::mainScreen().bounds().width();
    return linkButton(GestureLockTexts::kForgetGesture, {(width - kForgetWidth) / 2, padBottom + 12, kForgetWidth, 30});
}

std::shared_ptr<ui::Button> backButton() {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 44, 30});
    button->setTitle("返回", ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
    return button;
}

}  // namespace LockScreenParts
