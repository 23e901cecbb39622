#pragma once

#include <memory>
#include <optional>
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
class AuthCountdown;

// The SDK's find-password screen, from the interface file "iPhoneFindPWDViewController": it asks the
// account-security service which mobile is bound to the passport, has a code sent there and resets
// the password with it, then opens the sign-in screen with the passport and the new password filled
// in. The screen posts and observes no notification.
//
// Like every SDK account screen it is not pushed or presented: showInWindow() adds its view to the
// key window, showOver() to another screen's view (the launcher's), and the screen keeps itself
// until it closes, which removes its view and stops its countdown. A reply that arrives after that is
// dropped. Main thread only.
class FindPWDViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "iPhoneFindPWDViewController";
    // The title when the entry class opens the screen; back then only closes it.
    static constexpr const char* kChangePasswordTitle = "修改密码";

    // Which request is under way; the numbers are the account requests'.
    enum Flag : int {
        kBoundMobile = PerchmartRequest::kBoundMobile,
        kResetCode = PerchmartRequest::kResetCode,
        kPasswordReset = PerchmartRequest::kPasswordReset,
    };

    // A new screen whose view is on the key window; callers keep no reference.
    static std::shared_ptr<FindPWDViewController> showInWindow();
    // A new screen whose view is on top of `view`; callers keep no reference.
    static std::shared_ptr<FindPWDViewController> showOver(const std::shared_ptr<ui::View>& view);

    FindPWDViewController();

    int httpFlag() const { return httpFlag_; }
    // Seconds before a new code may be asked for; 0 until the first countdown.
    int authtimes() const;
    // The bound mobile the service named.
    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }

    // Outlets of the interface file.
    std::shared_ptr<ui::TextField> passportTF;  // tag 100
    std::shared_ptr<ui::TextField> authTF;      // tag 200
    std::shared_ptr<ui::TextField> passwordTF;  // tag 300
    std::shared_ptr<ui::Button> authButton, finishButton, gobackButton;
    std::shared_ptr<ui::Label> titleLable;
    std::shared_ptr<ui::ImageView> passportImageView, passportIocnImageView, authImageView, authIconImageView,
        passwordImageView, passwordIconImageView;

    void viewDidLoad() override;

    // Actions of the interface file.
    void authButtonAction();
    void finishButtonAction();
    void gobackAction();

    // The password rule of a reset: more than 5 characters and no blank; toasts why not.
    static bool validatePwdIsQuarified(const std::string& password);

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    static std::shared_ptr<FindPWDViewController> showOn(const std::shared_ptr<ui::View>& parent);
    void testingPassPort();
    void getAuthNumber();
    void reSetPwd();
    void send(const std::shared_ptr<net::HttpRequest>& request, int flag);
    void requestFinished(const core::Value& reply);
    void requestFailed();
    void boundMobileFinished(const core::Value& reply);
    void resetCodeFinished(const core::Value& reply);
    void passwordResetFinished(const core::Value& reply);
    void endEditing();
    void gotoLoginView();
    void close();
    std::vector<AccountFormParts::FramedField> framedFields() const;

    int httpFlag_ = 0;
    std::shared_ptr<AuthCountdown> countdown_;
    std::optional<std::string> phoneNumber_;
    InFlightRequest request_;
};
