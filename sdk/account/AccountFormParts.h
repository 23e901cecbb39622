#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"

// Pieces the registration and find-password interface files are built from, in the SDK's look:
// a blue title bar with a back button, framed input rows, and the orange buttons. Where the SDK
// bundle has the nib's images they are drawn over these colours.
class AccountFormParts {
public:
    AccountFormParts() = delete;

    static constexpr double kBarHeight = 64;

    // One input: the frame image view, an icon at its left and the field inside.
    struct FieldRow {
        std::shared_ptr<ui::ImageView> frame;
        std::shared_ptr<ui::ImageView> icon;
        std::shared_ptr<ui::TextField> field;
    };

    // The title bar across the top of `root`.
    static std::shared_ptr<ui::ImageView> titleBar(ui::View& root);
    // The back button at the bar's left, with the SDK's back images when the bundle has them.
    static std::shared_ptr<ui::Button> backButton(ui::View& root);
    static FieldRow fieldRow(ui::View& parent, ui::Rect frame, const std::string& placeholder);
    // The orange confirm button ("quoll_OK_Icon.png").
    static std::shared_ptr<ui::Button> confirmButton(ui::View& parent, ui::Rect frame, const std::string& title);
    // The button that asks for a verification code ("authbackground.png").
    static std::shared_ptr<ui::Button> codeButton(ui::View& parent, ui::Rect frame, const std::string& title);

    // Shows the frame image `base`.png, or its "_select" variant while the field is edited.
    static void showFrameImage(ui::ImageView& frame, const std::string& base, bool editing);
};
