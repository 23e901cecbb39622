#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace net {
class FormRequest;
class HttpRequest;
}  // namespace net

// The account-security service, which helps a passport holder who lost the password: which mobile
// number a passport is bound to, an SMS code to that number, and a new password for the right code.
// Each operation is a signed form POST to the "passport.accountSecurityHost" setting under
// "/api/<access id>/<access type>/", using the passport configuration of XSDataCenter; the request
// carries the operation's tag and is not started. The field formats are the service's own: the new
// password travels as the hex of its GB18030 bytes, so only an https host keeps it private.
class AccountSecurityApi {
public:
    // Request tags, one per operation.
    static constexpr int kQueryPassportMobileTag = 1;
    static constexpr int kSendSmsCodeTag = 2;
    static constexpr int kResetPasswordTag = 3;

    // Reply codes.
    static constexpr int kSuccess = 1;
    static constexpr int kNoMobileFound = 1005;
    static constexpr int kCodeExpiredOrWrong = 1012;

    // Fixed by the service: the SMS it sends, with the code where "$$$$$$" stands.
    static constexpr const char* kSmsTemplet =
        "找回密码验证码短信：$$$$$$（袋鼬移动营业厅验证码，正在找回密码，为保证账号安全，请勿向他人泄露。如非本人操作，请忽略）";

    // `account` is the passport as typed.
    static std::shared_ptr<net::FormRequest> queryPassportMobile(const std::string& account);
    static std::shared_ptr<net::FormRequest> sendSmsCode(const std::string& account);
    static std::shared_ptr<net::FormRequest> resetPassword(const std::string& account, const std::string& smsCode,
                                                           const std::string& newPassword);

    // The reply of a finished request as an object; nothing when the status is not 200. A body that
    // is no JSON object reads as an empty object (a failure without a message).
    static std::optional<core::Value> reply(const net::HttpRequest& finished);
    // What the subscriber is told about a reply whose "code" is not success; nothing on success.
    static std::optional<std::string> failureMessage(const core::Value& reply);
};
