#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "sdk/account/AccountFormParts.h"
#include "sdk/account/InFlightRequest.h"
#include "sdk/signin/PerchmartRequest.h"

namespace net {
class HttpRequest;
}
namespace web {
class WebView;
}
class AuthCountdown;
class LockBtn;

// The SDK's registration screen, from the interface file "iPhoneGRegisterViewController": the first
// page asks the registration service for a code for an 11-character mobile number, the second
// registers the number with the code and a password, with a 120-second countdown before a new code
// may be asked for. A registration opens the sign-in screen with the number and the password filled
// in. The screen posts and observes no notification.
//
// Like every SDK account screen it is not pushed or presented: showInWindow() adds its view to the
// key window, and the screen keeps itself until it closes (back, registration, gobackLauner), which
// removes its view and stops its countdown. A reply that arrives after that is dropped. Main thread only.
class KVRPGRegisterViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "iPhoneGRegisterViewController";

    // Which request is under way; the numbers are the account requests'.
    enum Flag : int { kRegisterCode = PerchmartRequest::kRegisterCode, kRegistration = PerchmartRequest::kMobileRegistration };

    // A new screen whose view is on the key window; callers keep no reference.
    static std::shared_ptr<KVRPGRegisterViewController> showInWindow();

    KVRPGRegisterViewController();

    int httpFlag() const { return httpFlag_; }
    // Seconds before a new code may be asked for.
    int authtimes() const;

    // Outlets of the interface file.
    std::shared_ptr<ui::TextField> passportTxt;  // the mobile number, tag 100
    std::shared_ptr<ui::TextField> pwdTxt;       // the code from the text message, tag 200
    std::shared_ptr<ui::TextField> rePwdTxt;     // the new password, tag 300
    std::shared_ptr<ui::Label> phoneNoLab;
    std::shared_ptr<ui::View> firstView;  // hidden, it shows the second page
    std::shared_ptr<ui::Button> titleButton, nextVIewButton, authButton, startButton, registerBtn, gobackButton,
        closeTermButt;
    std::shared_ptr<LockBtn> checkBox, showPasswordButton;
    std::shared_ptr<web::WebView> webView;
    std::shared_ptr<ui::ImageView> navBackGroundimage, passportImageView, passportIocnImageView, authImageView,
        authIconImageView, passwordImageView, passwordIconImageView;

    void viewDidLoad() override;

    // Actions of the interface file.
    void nextViewButtonAction();
    void authButtonAction();
    void clickCommonRegister();
    void clickCheckBox();
    void showPBAction();
    void showTermButtAction();
    void closeTermButtAction();
    void gobackAction();
    // Closes the screen.
    void gobackLauner();

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    bool checkPhoneNumber();
    bool checkPWd();
    void sendCodeRequest();
    void send(const std::shared_ptr<net::HttpRequest>& request, int flag);
    void requestFinished(const core::Value& reply);
    void requestFailed();
    void codeRequestFinished(const core::Value& reply);
    void registrationFinished(const core::Value& reply);
    void endEditing();
    void gotoLoginView();
    // Enabled unless the terms are not accepted.
    void enableRegisterButton();
    std::vector<AccountFormParts::FramedField> framedFields() const;

    int httpFlag_ = 0;
    std::shared_ptr<AuthCountdown> countdown_;
    InFlightRequest request_;
};
