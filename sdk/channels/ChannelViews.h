#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The pieces the interface files of the card, one-card and SMS pay screens are built from, so
// that they share one look: the blue title bar with the SDK's back arrow, input fields and the
// orange action button (captions are SdkLabel).
class ChannelViews {
public:
    ChannelViews() = delete;

    static constexpr double kTitleBarHeight = 64;
    // The selected look of a grid button on the screens that mark the choice by colour: a green
    // that the black title stays readable on.
    static constexpr ui::Color kChosenColor = ui::Color{120 / 255.0, 200 / 255.0, 120 / 255.0, 1};
    static constexpr ui::Color kScreenColor = ui::Color{242 / 255.0, 242 / 255.0, 242 / 255.0, 1};

    // A title bar across the top of `root` with the title and the back button (tagged `backTag`),
    // which the screen wires up; returns the back button.
    static std::shared_ptr<ui::Button> addTitleBar(const std::shared_ptr<ui::View>& root, const std::string& title,
                                                   int backTag, std::shared_ptr<ui::Label>* titleLabel = nullptr);
    // The SDK's back arrow on a button: normal and highlighted pictures from the SDK bundle.
    static void setBackImages(const std::shared_ptr<ui::Button>& button);
    static std::shared_ptr<ui::TextField> field(ui::Rect frame, const std::string& placeholder);
    static std::shared_ptr<ui::Button> actionButton(ui::Rect frame, const std::string& title);

    // Moves the screen's view to `y` (the "anim" animation of 0.3 s, from where it is now), so that a
    // field being edited stays above the keyboard.
    static void slideView(const std::shared_ptr<ui::View>& view, double y);

    // The toast the channel screens show 20 points above the bottom.
    static void toast(const std::string& text);
};
