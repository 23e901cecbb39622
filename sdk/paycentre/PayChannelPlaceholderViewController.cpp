#include "sdk/paycentre/PayChannelPlaceholderViewController.h"

#include "platform/ui/Screen.h"

PayChannelPlaceholderViewController::PayChannelPlaceholderViewController(std::string channelName)
    : channelName_(std::move(channelName)) {}

void PayChannelPlaceholderViewController::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::whiteColor());
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), 64});
    bar->setBackgroundColor(ui::Color::rgb255(45, 120, 200));
    root->addSubview(bar);
    titleLabel = std::make_shared<ui::Label>(ui::Rect{70, 20, screen.width() - 140, 44});
    titleLabel->setText(channelName_);
    titleLabel->setTextColor(ui::Color::whiteColor());
    titleLabel->textAlignment = ui::TextAlignment::Center;
    bar->addSubview(titleLabel);
    backButton = std::make_shared<ui::Button>(ui::Rect{0, 20, 64, 44});
    backButton->setTitle("返回", ui::ControlStateNormal);
    backButton->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    backButton->addTarget([weak = weak_from_this()](ui::Control&) {
        if (auto self = std::static_pointer_cast<PayChannelPlaceholderViewController>(weak.lock())) self->goBack();
    }, ui::ControlEventTouchUpInside);
    bar->addSubview(backButton);
    setView(root);
}

void PayChannelPlaceholderViewController::goBack() {
    if (presentingViewController()) {
        dismissViewControllerAnimated(true);
    } else {
        view()->removeFromSuperview();
    }
}
