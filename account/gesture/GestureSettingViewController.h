#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "account/gesture/GesturePad.h"
#include "account/gesture/gestureViewDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The gesture password screen, from the interface file "GestureSettingViewController". Style 2 sets a
// new pattern (drawn twice); style 1 asks the old pattern first and then either switches the lock
// off (`isClose`) or goes on to set a new one. It is pushed by the password management screen, the
// forgotten-gesture screen and the home page; it leaves by its own pops. Main thread only.
class GestureSettingViewController : public ui::ViewController,
                                     public gestureViewDelegate,
                                     public ui::AlertViewDelegate {
public:
    static constexpr const char* kNibName = "GestureSettingViewController";
    static constexpr int kBackAlertTag = 999;
    static constexpr int kTriesAlertTag = 1000;

    GestureSettingViewController();

    // Pushes, animated, a new screen that sets a first pattern (style 2), the bottom bar hidden: the
    // answer of the screens that offer the gesture lock in an alert. Nothing without a stack.
    static void pushFirstSetUp(const std::shared_ptr<ui::NavigationController>& navigation);

    // Set by the presenter before the push; the screen applies it each time it appears.
    std::int64_t style = GestureView::kStyleInitialization;
    // With style 1: a right old pattern switches the lock off (true) or leads on to a new pattern.
    bool isClose = false;
    // The first entry of a new pattern, waiting for its repetition.
    std::optional<std::string> tempPasswordString;
    // The gesture owner ("USERNAME"), read on view-did-load.
    std::string userName;

    // Outlets of the interface file.
    std::shared_ptr<ui::Label> hintLabel;
    std::shared_ptr<ui::Label> errorHintLabel;
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Button> forgetButton;
    std::shared_ptr<ui::View> lineView;

    // Tries left for the old pattern (kept per user for the whole process).
    std::int64_t tryNumber() const;
    // The pad of the latest appearance.
    const GesturePad& pad() const { return pad_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Builds a new pad in place of the previous one.
    void makeUI();

    std::optional<bool> initializePassword(const std::string& pattern) override;
    std::optional<bool> resetPassword(const std::string& pattern) override;

    void didPressBack();
    void didPressForgetBtn();
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

private:
    void showAlert(const std::string& message, const std::string& confirmTitle, int tag);
    void pushForgetGesture();
    // Back to the password management screen when it is below, else one screen back.
    void leaveAfterSetUp();

    GesturePad pad_;
};
