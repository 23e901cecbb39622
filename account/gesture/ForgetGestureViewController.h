#pragma once

#include <memory>
#include <string>

#include "common/ui/BlockingIndicator.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

// The forgotten gesture, from the interface file "ForgetGestureViewController": the subscriber proves
// the account password to the operator platform and then sets a new pattern on the gesture setting
// screen (the one below on the stack, or a new one) if this screen is still on show when the proof
// comes. A proven password also gives back every gesture try. Main thread only.
class ForgetGestureViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "ForgetGestureViewController";
    static constexpr const char* kValidatePath = "/platform/base/identity/user/validate";

    ForgetGestureViewController();
    ~ForgetGestureViewController() override;

    // Outlets of the interface file.
    std::shared_ptr<ui::TextField> passwordTextField;
    std::shared_ptr<ui::Button> submitButton;

    void viewDidLoad() override;
    // Sends the typed password's digest to the operator platform.
    void didPressVerify();
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    // The submit button is enabled exactly while the field holds text.
    void bindSubmitButton();
    void openGestureSetting();

    std::shared_ptr<net::HttpRequest> request_;
    BlockingIndicator verifying_;
};
