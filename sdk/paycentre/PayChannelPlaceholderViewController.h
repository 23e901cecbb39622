#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The screen that stands in for a pay channel whose own screen is not registered: a title bar with
// the channel's name and a back button. Back dismisses the screen when it was presented, else
// removes its view (the pay centre lays some channels over itself). Main thread only.
class PayChannelPlaceholderViewController : public ui::ViewController {
public:
    explicit PayChannelPlaceholderViewController(std::string channelName);

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> backButton;

    void loadView() override;
    void goBack();

private:
    std::string channelName_;
};
