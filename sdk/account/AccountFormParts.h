#pragma once

#include <memory>
#include <string>
#include <vector>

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
    // The back button at the bar's left: the SDK's back arrow, or the word "返回" when the bundle
    // has no arrow.
    static std::shared_ptr<ui::Button> backButton(ui::View& root);
    static FieldRow fieldRow(ui::View& parent, ui::Rect frame, const std::string& placeholder);
    // The orange confirm button ("quoll_OK_Icon.png").
    static std::shared_ptr<ui::Button> confirmButton(ui::View& parent, ui::Rect frame, const std::string& title);
    // The button that asks for a verification code ("authbackground.png").
    static std::shared_ptr<ui::Button> codeButton(ui::View& parent, ui::Rect frame, const std::string& title);

    // Wires a touch of the button to an action of the screen, while the screen is there.
    template <class Screen>
    static void connect(ui::Button& button, const std::shared_ptr<Screen>& screen, void (Screen::*action)()) {
        button.addTarget([weak = std::weak_ptr(screen), action](ui::Control&) {
            if (const auto owner = weak.lock()) ((*owner).*action)();
        }, ui::ControlEventTouchUpInside);
    }

    // A screen's input with its frame image view and the frame's image name (without ".png").
    struct FramedField {
        std::shared_ptr<ui::TextField> field;
        std::shared_ptr<ui::ImageView> frame;
        const char* image;
    };
    // Tags the fields 100, 200, 300, ... in order, makes `delegate` theirs and shows the frames' images.
    static void prepareFields(const std::vector<FramedField>& fields,
                              const std::shared_ptr<ui::TextFieldDelegate>& delegate);
    // The frame of `field` shows its "_select" image while it is edited, and its own image after,
    // growing by `widen` points on each side while edited.
    static void showEditing(const std::vector<FramedField>& fields, const ui::TextField& field, bool editing,
                            double widen = 0);
    static void endEditing(const std::vector<FramedField>& fields);
};
