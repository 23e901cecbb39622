#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace net {
class FormRequest;
class HttpRequest;
}

// The SDK's account requests without a screen: passport sign-in and SMS sign-in (each followed by
// the store sign-in), the SMS codes, registration by mobile number, finding, resetting and changing
// a password, and the virtual-currency balance. Every outcome leaves as a notification whose user
// info is the reply (an empty object for a reply that is no JSON object); most also show a toast.
// A transfer failure toasts "网络连接超时!" and posts the request's fail notification with nothing.
//
// One object per operation, made by the entry class. A request under way keeps its object alive
// until its reply has been handled, so the caller need not hold it. Main thread only.
class PerchmartRequest : public std::enable_shared_from_this<PerchmartRequest> {
public:
    // Which request is under way.
    enum Flag : int {
        kStoreSignIn = 7,
        kPassportSignIn = 8,
        kRegisterCode = 26,
        kMobileRegistration = 27,
        kFastLoginCode = 29,
        kFastLogin = 39,
        kBoundMobile = 1001,
        kResetCode = 1002,
        kPasswordReset = 1003,
        kBalance = 1004,
        kPasswordChange = 1005,
    };

    static constexpr const char* kLoginSucceed = "VxcLoginSucceedNotification";
    static constexpr const char* kLoginFail = "VxcLoginFailNotification";
    static constexpr const char* kFastLoginSendAuthSucceed = "VxcFastLoginSendAuthSucceedNotification";
    static constexpr const char* kFastLoginSendAuthFail = "VxcFastLoginSendAuthFailNotification";
    static constexpr const char* kFindPasswordSendAuthSucceed = "VxcFindPasswordSendAuthSucceedNotification";
    static constexpr const char* kFindPasswordSendAuthFail = "VxcFindPasswordSendAuthFailNotification";
    static constexpr const char* kFindPasswordSucceed = "VxcFindPasswordSucceedNotification";
    static constexpr const char* kFindPasswordFail = "VxcFindPasswordFailNotification";
    static constexpr const char* kRegisterSendAuthSucceed = "VxcRegisterSendAuthSucceedNotification";
    static constexpr const char* kRegisterSendAuthFail = "VxcRegisterSendAuthFailNotification";
    static constexpr const char* kRegisterSucceed = "VxcRegisterSucceedNotification";
    static constexpr const char* kRegisterFail = "VxcRegisterFailNotification";
    static constexpr const char* kInquireBalanceSucceed = "VxcInquireBalanceSucceedNotification";
    static constexpr const char* kInquireBalanceFail = "VxcInquireBalanceFailNotification";

    static std::shared_ptr<PerchmartRequest> PerchMartRequestInit(std::optional<std::string> passPort,
                                                                  std::optional<std::string> passWord);

    // Passport sign-in with passPort and passWord on the SDK passport host, then the store sign-in.
    void generalLogin();
    // The passport sign-in request to `url`, built and signed but not sent.
    static std::shared_ptr<net::FormRequest> passportSignInRequest(const std::string& url,
                                                                   const std::optional<std::string>& passport,
                                                                   const std::string& password, const std::string& uuid);
    // The registration, bound-mobile, SMS-code and reset requests, built but not sent, for the
    // account screens that send their own copies. The registration code goes to HTTP_ADDRESS, which
    // is set to the registration service's default base when unset; the registration always goes
    // to the default base.
    static std::shared_ptr<net::FormRequest> registerCodeRequest(const std::string& mobile);
    static std::shared_ptr<net::FormRequest> registrationRequest(const std::string& mobile, const std::string& auth,
                                                                 const std::string& password);
    static std::shared_ptr<net::FormRequest> boundMobileRequest(const std::string& account);
    static std::shared_ptr<net::FormRequest> resetCodeRequest(const std::string& account);
    static std::shared_ptr<net::FormRequest> passwordResetRequest(const std::string& account, const std::string& auth,
                                                                  const std::string& newPW);
    // Store sign-in with the record's session; success signs the user in: the record gets identity,
    // passport and password and is archived, the passport is remembered and, for the host app's
    // id, shared with the store app.
    void testingLogin();
    // The SMS code for the SMS sign-in.
    void getFastLoginAuth(const std::string& mobile);
    // SMS sign-in with the code, then the store sign-in; passPort should be the mobile and passWord
    // empty, which the record then keeps as passport and password.
    void mobilePhoneFastLogin(const std::string& mobile, const std::string& auth);
    // The mobile bound to passPort, then an SMS code to it; an empty passPort only toasts.
    void testingPassPort();
    // An SMS code to the mobile bound to passPort.
    void getAuthNumber();
    // A new password for passPort with the SMS code.
    void reSetPwd(const std::string& auth, const std::string& newPW);
    // The virtual-currency balance of the signed-in record (under "val" in the reply).
    void inquireBalance();
    // Changes the signed-in record's password; passWord should be the new password.
    void reSetPwdWithOldPWD(const std::string& oldPW, const std::string& newPW);
    // The registration SMS code; an empty mobile or one not 11 characters long only toasts.
    void getRegisterAuth(const std::string& mobile);
    // Registers the mobile with the SMS code and the password; nobody is signed in by it.
    void mobileRegister(const std::string& mobile, const std::string& auth, const std::string& password);

    // Loads the archived record into the state object, or prepares one with the device identifier
    // when there is none.
    static void processQueryConfig();
    // When the current record has no device identifier yet: a fresh record with the keychain's
    // device identifier and the set-up values of the current one, every user value empty.
    static void firstLuncher();

    const std::optional<std::string>& passPort() const { return passPort_; }
    const std::optional<std::string>& passWord() const { return passWord_; }
    int httpFlag() const { return httpFlag_; }
    // The mobile the bound-mobile query found.
    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }

    struct PassKey {
        explicit PassKey() = default;
    };
    PerchmartRequest(PassKey, std::optional<std::string> passPort, std::optional<std::string> passWord);

private:
    struct FlagEntry;
    static const FlagEntry* entryFor(int flag);

    // The store sign-in with the passport's session: the user record is touched only once it succeeds.
    void storeSignIn(const std::string& session, const std::string& aid);
    void send(const std::shared_ptr<net::HttpRequest>& request, int flag);
    void requestFinished(int flag, const net::HttpRequest& request);
    void requestFailed(int flag);

    void passportSignInFinished(const core::Value& reply);
    void storeSignInFinished(const core::Value& reply);
    void fastLoginCodeFinished(const core::Value& reply);
    void boundMobileFinished(const core::Value& reply);
    void resetCodeFinished(const core::Value& reply);
    void passwordResetFinished(const core::Value& reply);
    void balanceFinished(const core::Value& reply);
    void passwordChangeFinished(const core::Value& reply);
    void registerCodeFinished(const core::Value& reply);
    void registrationFinished(const core::Value& reply);

    // The SMS sign-in requests' two fields: the data as compact JSON and the access fields with
    // its signature.
    void sendFastLoginRequest(const std::string& path, const core::Value& data, int flag);

    std::optional<std::string> passPort_;
    std::optional<std::string> passWord_;
    int httpFlag_ = 0;
    std::optional<std::string> phoneNumber_;
};
