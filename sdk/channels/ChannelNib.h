#pragma once

#include <memory>
#include <string>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The views every channel screen's nib has: a title bar with the back button (tag 1013), the
// account row (the account label carries tag 1028), the separator (tag 2014) and, at the bottom,
// the pay area (tag 1234) with the amount to pay and the pay button. A screen's nib factory builds
// these first, adds its own views and wires the buttons to its actions.
struct ChannelNib {
    static constexpr int kBackButtonTag = 1013;
    static constexpr int kSeparatorTag = 2014;
    // Where the part of a screen below the account row starts.
    static constexpr double kContentTop = 110;

    static ChannelNib build(const std::string& title);

    // The free amount of the channels that take one: a white background behind the account row and,
    // `top` points down, the number field "其他金额（元）" on its rounded background, `height` high.
    void addFreeAmountField(double top, double height);

    // Runs the screen's action on touch-up-inside while the screen lives.
    template <class Screen>
    static void connect(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<Screen>& screen,
                        void (Screen::*action)()) {
        button->addTarget([weak = std::weak_ptr<Screen>(screen), action](ui::Control&) {
            if (const auto owner = weak.lock()) ((*owner).*action)();
        }, ui::ControlEventTouchUpInside);
    }

    std::shared_ptr<ui::View> root;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> uiLabelAccountBackground, uiLabelAccountDiscription, uiLabelAccount;
    std::shared_ptr<ui::View> payArea;
    std::shared_ptr<ui::Label> uiLabelNeed, uiLablePayValue, uiLableUnit;
    std::shared_ptr<ui::Button> uiBtnPay;
    std::shared_ptr<ui::ActivityIndicator> loadingview;
    // Empty unless addFreeAmountField was called.
    std::shared_ptr<ui::ImageView> userbackgroundImage, pmbackgroundImage;
    std::shared_ptr<ui::TextField> pmoneyTextfile;
};
