#pragma once

#include <memory>
#include <string>

#include "account/passport/PassportForm.h"
#include "account/passport/XSBaseViewController.h"
#include "common/ui/BlockingIndicator.h"
#include "common/ui/ScreenOnShow.h"

namespace net {
class FormRequest;
class HttpRequest;
}

// The change-password screen, presented by the passport facade in a navigation container of its
// own: the current password, the new one and its repetition, sent over the passport session that
// the sign-in left in XSDataCenter. A success keeps the new password for the automatic sign-in (in
// the keychain) and closes the screen if it is still on show since it asked. Only the newest
// request's reply is handled, and none after the screen has gone. Main thread only.
//
// The field formats are the passport service's: unsalted MD5 digests of both passwords and the
// access password in the form, so only an https passport host keeps them private.
class XSModifyPasswordViewController : public XSBaseViewController {
public:
    static constexpr int kWrongPasswordCode = 13107;

    ~XSModifyPasswordViewController() override;

    void viewDidLoad() override;

    // Checks the input and sends the change.
    void doModify();
    // True when the input may be sent; otherwise toasts the first failing check.
    bool checkInput();
    // Cancels the request in flight, then sends a new one.
    void sendModifyRequest();
    void requestFinished(net::HttpRequest& request);
    void requestFailed(net::HttpRequest& request);
    // Posts "backButtonClicked" and dismisses the screen's navigation container.
    void pop();
    void cancelInput();

    std::shared_ptr<ui::TextField> nowPasswordTextField() const { return field(kNowRow); }
    std::shared_ptr<ui::TextField> newPasswordTextField() const { return field(kNewRow); }
    std::shared_ptr<ui::TextField> newPasswordAgainTextField() const { return field(kNewAgainRow); }
    std::shared_ptr<ui::Button> submitButton() const { return form_ ? form_->submitButton() : nullptr; }
    std::shared_ptr<ui::ImageView> promptLine(std::size_t row) const { return form_ ? form_->promptLine(row) : nullptr; }

private:
    // Screens are made shared; what outlives a call into the screen holds it weakly.
    std::weak_ptr<XSModifyPasswordViewController> weakSelf();

    enum Row : std::size_t { kNowRow, kNewRow, kNewAgainRow };

    std::shared_ptr<ui::TextField> field(Row row) const { return form_ ? form_->field(row) : nullptr; }
    void cancelRequest();

    std::shared_ptr<PassportForm> form_;
    std::shared_ptr<net::FormRequest> request;
    // The new password of the request in flight, as typed.
    std::string requestedPassword_;
    BlockingIndicator loading_;
    ScreenOnShow asked_;
};
