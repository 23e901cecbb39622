#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "account/gesture/GestureInputDelegate.h"
#include "account/gesture/GesturePad.h"
#include "account/gesture/gestureViewDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The gesture check before a protected action, from the interface file "GestureInputViewController":
// the right pattern dismisses the screen and tells the delegate. The presenter shows it inside a
// navigation controller, which the forgotten-gesture screen is pushed on. Main thread only.
class GestureInputViewController : public ui::ViewController,
                                   public gestureViewDelegate,
                                   public ui::AlertViewDelegate {
public:
    static constexpr const char* kNibName = "GestureInputViewController";

    GestureInputViewController();

    // Held weakly.
    std::weak_ptr<GestureInputDelegate> delegate;
    // The gesture owner ("USERNAME"), read on view-did-load.
    std::string userName;

    // Outlets of the interface file.
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Label> userNameLabel;
    std::shared_ptr<ui::Label> hintLabel;
    std::shared_ptr<ui::Button> forgetBtn;

    // Tries left (kept per user for the whole process).
    std::int64_t tryNumber() const;
    const GesturePad& pad() const { return pad_; }

    void viewDidLoad() override;
    void makeUI();

    std::optional<bool> verification(const std::string& pattern) override;

    void didPressBack();
    void didPressForgetGesture();
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

private:
    GesturePad pad_;
};
