#include "sdk/paycentre/PayChannelPlaceholderViewController.h"

#include "platform/ui/Screen.h"
#include "sdk/paycentre/PayTitleBar.h"

PayChannelPlaceholderViewController::PayChannelPlaceholderViewController(std::string channelName)
    : channelName_(std::move(channelName)) {}

void PayChannelPlaceholderViewController::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::whiteColor());
    const PayTitleBar bar = PayTitleBar::make(screen.width(), channelName_);
    root->addSubview(bar.view);
    titleLabel = bar.titleLabel;
    backButton = bar.backButton;
    // The back action holds a weak pointer, so the button does not keep the screen alive, and a
    // tap after the screen is gone does nothing.
    backButton->addTarget([weak = weak_from_this()](ui::Control&) {
        if (auto self = std::static_pointer_cast<PayChannelPlaceholderViewController>(weak.lock())) self->goBack();
    }, ui::ControlEventTouchUpInside);
    setView(root);
}

void PayChannelPlaceholderViewController::goBack() {
    // A presented screen is dismissed with animation; one laid over another view is removed from
    // its superview instead.
    if (presentingViewController()) {
        dismissViewControllerAnimated(true);
    } else {
        view()->removeFromSuperview();
    }
}
