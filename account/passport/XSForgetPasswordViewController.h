#pragma once

#include <cstdint>
#include <memory>

#include "account/passport/PassportForm.h"
#include "account/passport/XSBaseViewController.h"
#include "common/ui/BlockingIndicator.h"
#include "common/ui/ScreenOnShow.h"
#include "platform/core/Timer.h"

namespace net {
class HttpRequest;
}

// The forgot-password screen, pushed by the sign-in screen: the subscriber types the passport, asks
// for an SMS code, types the code and the new password twice and submits; a successful reset returns
// to the sign-in screen if this screen is still on show since it asked. Replies reach the screen
// only while it lives. Main thread only.
class XSForgetPasswordViewController : public XSBaseViewController {
public:
    // Seconds the send-code button stays disabled after a successful send.
    static constexpr std::int32_t kResendWaitSeconds = 120;

    ~XSForgetPasswordViewController() override;

    void viewDidLoad() override;

    // Sends the SMS code to the typed passport's bound number.
    void takeVerificationCode();
    // Checks the input and sends the reset.
    void doModify();
    // Asks which number the typed passport is bound to; the current passport record takes it.
    void checkAccount();
    // True when the input may be submitted; otherwise toasts the first failing check.
    bool checkInput();
    // The replies of the three requests, told apart by the request's tag.
    void requestFinished(net::HttpRequest& request);
    void requestFailed(net::HttpRequest& request);
    // One second of the resend wait.
    void counttime();
    void cancelInput();
    void pop();

    std::shared_ptr<ui::TextField> passportTextField() const { return field(kPassportRow); }
    std::shared_ptr<ui::TextField> verificationCodeTextField() const { return field(kCodeRow); }
    std::shared_ptr<ui::TextField> passwordTextField() const { return field(kPasswordRow); }
    std::shared_ptr<ui::TextField> passwordAgainTextField() const { return field(kPasswordAgainRow); }
    std::shared_ptr<ui::Button> takeVerificationCodeButton() const { return takeVerificationCodeButton_.lock(); }
    std::shared_ptr<ui::Button> submitButton() const { return form_ ? form_->submitButton() : nullptr; }
    std::shared_ptr<ui::Button> shadeButton() const { return form_ ? form_->shadeButton() : nullptr; }
    std::shared_ptr<ui::ImageView> promptLine(std::size_t row) const { return form_ ? form_->promptLine(row) : nullptr; }
    std::shared_ptr<ui::ScrollView> scrollView() const { return form_ ? form_->scrollView() : nullptr; }
    std::int32_t secondsLeft() const { return second; }

private:
    // Screens are made shared; what outlives a call into the screen holds it weakly.
    std::weak_ptr<XSForgetPasswordViewController> weakSelf();

    enum Row : std::size_t { kPassportRow, kCodeRow, kPasswordRow, kPasswordAgainRow };

    std::shared_ptr<ui::TextField> field(Row row) const { return form_ ? form_->field(row) : nullptr; }
    void start(const std::shared_ptr<net::HttpRequest>& request);
    void startCountdown();
    void stopCountdown();

    std::shared_ptr<PassportForm> form_;
    std::weak_ptr<ui::Button> takeVerificationCodeButton_;
    std::int32_t second = 0;
    std::shared_ptr<core::Timer> timer;
    BlockingIndicator loading_;
    // Taken as the latest request starts.
    ScreenOnShow asked_;
};
