/*
 * Sends the SDK's account requests: passport and SMS fast login, store sign-in, finding, resetting
 * and changing the password, the balance query and mobile registration. Each public call builds a
 * request, and send() starts it asynchronously with callbacks that hold the object alive. The
 * reply goes by flag through the entry table to one handler, which reads the reply, toasts on
 * error and posts a success or failure notification, usually carrying the reply. The shared state
 * is the KVRPToolConstants singleton: its user record, read and rewritten by the sign-in and
 * password handlers, and its host fields. Passport sign-in continues into store sign-in, and
 * finding the password runs testingPassPort, then getAuthNumber after the bound-mobile reply, then
 * reSetPwd.
 */
#include "sdk/signin/PerchmartRequest.h"

#include "common/util/DeviceIdentifierItem.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/core/Utf8.h"
#include "platform/net/FormRequest.h"
#include "platform/net/Url.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPBGRequestClient.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/PassPortList.h"
#include "sdk/core/StoreAppCredentials.h"

namespace {

// These come from CMQuollUtil, so every request here and every signature over them use the same
// access id, access type and game id.
constexpr const char* kAccessId = CMQuollUtil::kAccessId;
constexpr const char* kAccessType = CMQuollUtil::kAccessType;
constexpr const char* kGameId = CMQuollUtil::kGameId;
// Sent as cSdkVersion with the store sign-in only.
constexpr const char* kSdkVersion = "1.1.9";
// The security service's paths carry the access id and type.
constexpr const char* kSecurityPath = "/api/116/6/";
// The registration msgcode that gets its own toast instead of the reply's message.
constexpr int kStaleCode = 54069;
// The password-change msgcode that gets its own toast; like success, it may still bring a new
// session that is kept.
constexpr int kWrongOldPassword = 13107;

// Both return references into the singleton, so a write through user() changes the record that
// every later request reads.
KVRPToolConstants& state() { return KVRPToolConstants::getInstance(); }
KVRPUserInfo& user() { return state().userInfo; }

// Hosts are read from settings at each call instead of being cached here.
std::string setting(const char* key) { return core::Settings::shared().text(key); }

// Most requests here start from this POST form; inquireBalance builds its own request without it.
std::shared_ptr<net::FormRequest> formPost(const std::string& url) {
    auto request = net::FormRequest::create(url);
    request->setRequestMethod("POST");
    return request;
}

// Empty text counts as unset, so an empty session or passport is handled like a missing one.
bool isSet(const std::optional<std::string>& text) { return text && !text->empty(); }

// The first form attaches the parsed reply to the notification. The second posts with none, as
// transfer failures and a failed record update do.
void post(const char* name, const core::Value& reply) { core::NotificationCenter::defaultCenter().post(name, nullptr, reply); }
void post(const char* name) { core::NotificationCenter::defaultCenter().post(name); }

// A reply without the key still shows a toast, with empty text.
void toastText(const core::Value& reply, const char* key) { MyToast::showWithText(CMQuollUtil::textIn(reply, key).value_or("")); }

// The access fields and signature every registration request carries after its own.
void addRegistrationAccess(net::FormRequest& request) {
    // Both registration requests add these after their own fields, and registrationRequest adds
    // smsCode after them.
    request.addPostValue("accessId", kAccessId);
    request.addPostValue("accessPwd", CMQuollUtil::accessPassword());
    request.addPostValue("accessType", kAccessType);
    // The registration service takes the signing key itself as its seed.
    request.addPostValue("seed", CMQuollUtil::signingKey());
    request.addPostValue("gameId", kGameId);
    request.addPostValue("isDebug", "0");
}

// The security service's requests that name only the account: the bound-mobile query and the SMS code.
std::shared_ptr<net::FormRequest> securityAccountRequest(const char* operation, const std::string& account) {
    // For operation querypassportmobile and account a, this posts to the security host at
    // /api/116/6/querypassportmobile, signed over the pair account, a only.
    auto request = formPost(setting("sdk.accountSecurityHost") + kSecurityPath + operation);
    request->addPostValue("accessId", kAccessId);
    request->addPostValue("accessType", kAccessType);
    request->addPostValue("account", account);
    request->addPostValue("sign", CMQuollUtil::signature({"account", account}));
    return request;
}

}  // namespace

// One row of the dispatch table: the handler that reads a finished reply for the flag, and the
// notification a failed transfer posts.
struct PerchmartRequest::FlagEntry {
    int flag;
    void (PerchmartRequest::*finished)(const core::Value& reply);
    // Posted with nothing when the transfer fails.
    const char* failNotification;
};

// Linear search over eleven rows. Fast login shares the passport handler, and the bound-mobile and
// reset-code flags share a failure notification. An unknown flag gives null, so its reply is
// dropped and its failure only toasts.
const PerchmartRequest::FlagEntry* PerchmartRequest::entryFor(int flag) {
    static const FlagEntry kEntries[] = {
        {kStoreSignIn, &PerchmartRequest::storeSignInFinished, kLoginFail},
        {kPassportSignIn, &PerchmartRequest::passportSignInFinished, kLoginFail},
        {kFastLogin, &PerchmartRequest::passportSignInFinished, kLoginFail},
        {kRegisterCode, &PerchmartRequest::registerCodeFinished, kRegisterSendAuthFail},
        {kMobileRegistration, &PerchmartRequest::registrationFinished, kRegisterFail},
        {kFastLoginCode, &PerchmartRequest::fastLoginCodeFinished, kFastLoginSendAuthFail},
        {kBoundMobile, &PerchmartRequest::boundMobileFinished, kFindPasswordSendAuthFail},
        {kResetCode, &PerchmartRequest::resetCodeFinished, kFindPasswordSendAuthFail},
        {kPasswordReset, &PerchmartRequest::passwordResetFinished, kFindPasswordFail},
        {kBalance, &PerchmartRequest::balanceFinished, kInquireBalanceFail},
        {kPasswordChange, &PerchmartRequest::passwordChangeFinished, kFindPasswordFail},
    };
    for (const auto& entry : kEntries) {
        if (entry.flag == flag) return &entry;
    }
    return nullptr;
}

// The constructor takes a PassKey, so callers go through this factory; send() needs the object
// owned by a shared_ptr for shared_from_this.
std::shared_ptr<PerchmartRequest> PerchmartRequest::PerchMartRequestInit(std::optional<std::string> passPort,
                                                                         std::optional<std::string> passWord) {
    return std::make_shared<PerchmartRequest>(PassKey{}, std::move(passPort), std::move(passWord));
}

PerchmartRequest::PerchmartRequest(PassKey, std::optional<std::string> passPort, std::optional<std::string> passWord)
    : passPort_(std::move(passPort)), passWord_(std::move(passWord)) {}

void PerchmartRequest::send(const std::shared_ptr<net::HttpRequest>& request, int flag) {
    // httpFlag_ keeps only the latest flag. Each callback uses its own captured flag, so a reply
    // is routed by the request that started it even after another send.
    httpFlag_ = flag;
    // The callbacks hold this object until the reply has been handled; the request drops them then.
    auto self = shared_from_this();
    request->setCompletionBlock([self, flag](net::HttpRequest& done) { self->requestFinished(flag, done); });
    request->setFailedBlock([self, flag](net::HttpRequest&, const core::Error&) { self->requestFailed(flag); });
    request->startAsynchronous();
}

void PerchmartRequest::requestFinished(int flag, const net::HttpRequest& request) {
    // The handler is reached through a member pointer and gets the parsed reply whatever it holds,
    // so each handler must read missing keys itself.
    if (const FlagEntry* entry = entryFor(flag)) (this->*entry->finished)(CMQuollUtil::replyObject(request));
}

void PerchmartRequest::requestFailed(int flag) {
    // Every transfer failure shows the same timeout toast, whatever the flag, before posting the
    // entry's failure without a reply.
    MyToast::showWithTextBottomOffset("网络连接超时!", 20);
    if (const FlagEntry* entry = entryFor(flag)) post(entry->failNotification);
}

// Preparing the record

void PerchmartRequest::processQueryConfig() {
    // A readable archive becomes the record (an unreadable one is moved aside); without one the
    // device's record is made.
    if (auto record = KVRPUserInfo::archivedRecord()) {
        user() = std::move(*record);
    } else {
        firstLuncher();
    }
}

void PerchmartRequest::firstLuncher() {
    // A record that already has a UUID is kept untouched.
    if (user().UUID) return;
    // UUID stores the encoded identifier and sourceUUID the raw one; store sign-in sends the raw
    // one, while passport and fast login send the encoded one.
    const std::string identifier = DeviceIdentifierItem::identifier();
    const KVRPUserInfo& current = user();
    // The new record is built from current before the assignment. So appid, channel, appchannel,
    // platformid and platformversion survive, while session, account and profile fields are
    // cleared.
    user() = KVRPUserInfo{.token = "", .phoneNo = "", .UUID = CMQuollUtil::enCode(identifier), .sourceUUID = identifier,
                          .aid = "", .appid = current.appid, .identity = "", .uPhoto = "", .uNickName = "",
                          .passport = "", .password = "", .channel = current.channel, .appchannel = current.appchannel,
                          .platformid = current.platformid, .platformversion = current.platformversion};
}

// Passport, SMS and store sign-in

void PerchmartRequest::generalLogin() {
    // The passport host goes into shared state, and processQueryConfig runs first so the request
    // carries the record's UUID.
    state().goldServerIP = setting("sdk.passportHost");
    processQueryConfig();
    // The passport and password are those given at construction; a missing password reaches
    // passwordDigest as an empty string.
    send(passportSignInRequest(*state().goldServerIP + "/passport/generalLogin.do", passPort_, passWord_.value_or(""),
                               user().UUID.value_or("")),
         kPassportSignIn);
}

std::shared_ptr<net::FormRequest> PerchmartRequest::passportSignInRequest(const std::string& url,
                                                                          const std::optional<std::string>& passport,
                                                                          const std::string& password,
                                                                          const std::string& uuid) {
    auto request = formPost(url);
    CMQuollUtil::initRequest(*request);
    std::string account = CMQuollUtil::enCode(passport);
    std::string pwd = CMQuollUtil::passwordDigest(password);
    // The signature covers access id, access password, type, encoded account, password digest,
    // uuid, game id and return type, in this order.
    std::string signature = CMQuollUtil::signature(
        {kAccessId, CMQuollUtil::accessPassword(), kAccessType, account, pwd, uuid, kGameId, "json"});
    // Signed first, so the signed values move into the form instead of being copied.
    request->addPostValue("account", std::move(account));
    request->addPostValue("pwd", std::move(pwd));
    request->addPostValue("uuid", uuid);
    request->addPostValue("gameId", kGameId);
    request->addPostValue("sVerifyStr", std::move(signature));
    return request;
}

void PerchmartRequest::getFastLoginAuth(const std::string& mobile) {
    // The code request goes to the passport API; its reply is read by fastLoginCodeFinished.
    sendFastLoginRequest("/fbi/passport/oneKeyToLogin/sendSMSCode.do",
                         core::Value{{"mobileNo", mobile}, {"smsRegType", "LOGIN-ONEKEY"}}, kFastLoginCode);
}

void PerchmartRequest::mobilePhoneFastLogin(const std::string& mobile, const std::string& auth) {
    // The record is loaded first, so uuid and fromValue are filled. fromValue joins channel,
    // platform version and the raw identifier with bars, e.g. "c|v|id", leaving unset parts empty.
    processQueryConfig();
    const KVRPUserInfo& record = user();
    const std::string from = record.channel.value_or("") + "|" + record.platformversion.value_or("") + "|" +
                             record.sourceUUID.value_or("");
    sendFastLoginRequest("/fbi/passport/oneKeyToLogin/login.do",
                         core::Value{{"mobileNo", mobile},
                                     {"smsRegType", "LOGIN-ONEKEY"},
                                     {"extendValue", "IOS"},
                                     {"version", "2"},
                                     {"gameId", kGameId},
                                     {"pid", "7"},
                                     {"uuid", record.UUID.value_or("")},
                                     {"smsCode", auth},
                                     {"fromValue", from}},
                         kFastLogin);
}

void PerchmartRequest::sendFastLoginRequest(const std::string& path, const core::Value& data, int flag) {
    // The signature covers the data exactly as sent.
    const std::string dataInfo = core::description(data);
    // Read once, so the security block and its signature carry the same password.
    const std::string password = CMQuollUtil::accessPassword();
    const core::Value security{{"accessId", kAccessId},
                               {"accessPasswd", password},
                               {"accessType", kAccessType},
                               {"returnType", "json"},
                               {"verifyStr", CMQuollUtil::signature({kAccessId, password, kAccessType, dataInfo, "json"})}};
    // The data and security blocks each go as one serialized text field, not as separate form
    // fields.
    auto request = formPost(setting("sdk.passportApiHost") + path);
    request->addPostValue("dataInfo", dataInfo);
    request->addPostValue("securityInfo", core::description(security));
    send(request, flag);
}

void PerchmartRequest::passportSignInFinished(const core::Value& reply) {
    // Only msgcode 1 is success; any other value posts the login failure with the reply.
    if (CMQuollUtil::numberIn(reply, "msgcode") != 1) {
        toastText(reply, "message");
        return post(kLoginFail, reply);
    }
    const auto session = CMQuollUtil::textIn(reply, "sessionId");
    // Success without a session cannot go on to the store, so it fails with its own toast.
    if (!isSet(session)) {
        MyToast::showWithText("此账号无法登陆");
        return post(kLoginFail, reply);
    }
    // A passport sign-in that passes continues to store sign-in; kLoginSucceed is posted only
    // after the store replies.
    storeSignIn(*session, CMQuollUtil::textIn(reply, "aid").value_or(""));
}

void PerchmartRequest::fastLoginCodeFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "msgcode") == 1) return post(kFastLoginSendAuthSucceed, reply);
    toastText(reply, "message");
    post(kFastLoginSendAuthFail, reply);
}

// Signs in to the store with the saved token as session and the saved aid, skipping the passport
// step.
void PerchmartRequest::testingLogin() { storeSignIn(user().token.value_or(""), user().aid.value_or("")); }

void PerchmartRequest::storeSignIn(const std::string& session, const std::string& aid) {
    const KVRPUserInfo& record = user();
    const std::string channel = record.channel.value_or("");
    auto request = formPost(setting("sdk.storeHost") + "/store/platform/sdk/login");
    request->addPostValue("cImei", record.sourceUUID.value_or(""));
    request->addPostValue("nAppId", record.appid.value_or(""));
    request->addPostValue("cSessionId", session);
    request->addPostValue("nUserId", aid);
    request->addPostValue("uuid", record.sourceUUID.value_or(""));
    request->addPostValue("sExtend",
                          core::description(core::Value{{"cChannel", channel}, {"cPhoneModel", CMQuollUtil::deviceString()}}));
    // With a channel, all four channel fields come from the record. Without one, three go empty
    // and iPlatformId is left out.
    if (!channel.empty()) {
        request->addPostValue("cChannel", channel);
        request->addPostValue("cAppChannel", record.appchannel.value_or(""));
        request->addPostValue("iPlatformId", record.platformid.value_or(""));
        request->addPostValue("cPlatformVersion", record.platformversion.value_or(""));
    } else {
        request->addPostValue("cChannel", "");
        request->addPostValue("cAppChannel", "");
        request->addPostValue("cPlatformVersion", "");
    }
    request->addPostValue("cSdkVersion", kSdkVersion);
    send(request, kStoreSignIn);
}

void PerchmartRequest::storeSignInFinished(const core::Value& reply) {
    // The store answers with code 0 for success, unlike the passport's msgcode 1.
    if (CMQuollUtil::numberIn(reply, "code") != 0) {
        toastText(reply, "msg");
        return post(kLoginFail, reply);
    }
    // The block runs on the record with the reply: the token becomes the identity, and the
    // passport and password given at construction are kept. A false answer fails without the
    // reply.
    const bool signedIn = user().archiveSignInReply(reply, [&](KVRPUserInfo& record, const core::Value&) {
        record.token = record.identity;
        record.passport = passPort_;
        record.password = passWord_;
    });
    if (!signedIn) {
        MyToast::showWithText("登录失败");
        return post(kLoginFail);
    }
    // The account goes into the passport list only after the record is updated; store app
    // credentials are written only when the record's appid equals this game id.
    PassPortList::update("0", "0", passPort_, passWord_);
    if (user().appid == kGameId) StoreAppCredentials::write(passWord_.value_or(""), passPort_.value_or(""));
    post(kLoginSucceed, reply);
}

// Finding, resetting and changing the password

void PerchmartRequest::testingPassPort() {
    // Without a passport the flow stops at the toast and posts nothing.
    if (!isSet(passPort_)) return MyToast::showWithText("请输入袋鼬通行证");
    send(boundMobileRequest(*passPort_), kBoundMobile);
}

std::shared_ptr<net::FormRequest> PerchmartRequest::boundMobileRequest(const std::string& account) {
    return securityAccountRequest("querypassportmobile", account);
}

void PerchmartRequest::boundMobileFinished(const core::Value& reply) {
    // bindState 1 stores the mobile for the later toast and asks for the code at once. 0 toasts
    // that no phone is bound. Any other value posts first, then shows the reply's message.
    switch (CMQuollUtil::numberIn(reply, "bindState")) {
        case 1:
            phoneNumber_ = CMQuollUtil::textIn(reply, "mobile");
            return getAuthNumber();
        case 0:
            MyToast::showWithText("此账号未绑定手机");
            return post(kFindPasswordSendAuthFail, reply);
        default:
            post(kFindPasswordSendAuthFail, reply);
            return toastText(reply, "message");
    }
}

// Reached from boundMobileFinished; it sends for passPort_, or for an empty account when unset.
void PerchmartRequest::getAuthNumber() { send(resetCodeRequest(passPort_.value_or("")), kResetCode); }

std::shared_ptr<net::FormRequest> PerchmartRequest::resetCodeRequest(const std::string& account) {
    return securityAccountRequest("sendsmscode", account);
}

void PerchmartRequest::resetCodeFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "code") == 1) {
        // phoneNumber_ comes from the bound-mobile reply, so a code asked for without that step
        // toasts without a number.
        MyToast::showWithText("已发送验证码至" + phoneNumber_.value_or(""));
        return post(kFindPasswordSendAuthSucceed, reply);
    }
    post(kFindPasswordSendAuthFail, reply);
    toastText(reply, "message");
}

void PerchmartRequest::reSetPwd(const std::string& auth, const std::string& newPW) {
    // Needs the SMS code from the reset-code step; the account is the passport given at
    // construction.
    send(passwordResetRequest(passPort_.value_or(""), auth, newPW), kPasswordReset);
}

std::shared_ptr<net::FormRequest> PerchmartRequest::passwordResetRequest(const std::string& account,
                                                                         const std::string& auth,
                                                                         const std::string& newPW) {
    // Encoded once, so the same text is both sent and signed.
    const std::string encoded = CMQuollUtil::encode(newPW);
    auto request = formPost(setting("sdk.accountSecurityHost") + kSecurityPath + "resetpassword");
    request->addPostValue("accessId", kAccessId);
    request->addPostValue("accessType", kAccessType);
    request->addPostValue("account", account);
    request->addPostValue("smscode", auth);
    request->addPostValue("newPassword", encoded);
    // The signature pairs names with values in the order account, newPassword, smscode.
    request->addPostValue("sign", CMQuollUtil::signature({"account", account, "newPassword", encoded, "smscode", auth}));
    return request;
}

void PerchmartRequest::passwordResetFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "code") == 1) return post(kFindPasswordSucceed, reply);
    toastText(reply, "message");
    post(kFindPasswordFail, reply);
}

void PerchmartRequest::reSetPwdWithOldPWD(const std::string& oldPW, const std::string& newPW) {
    // Always the passport host: the store requests leave their own host in goldServerIP.
    state().goldServerIP = setting("sdk.passportHost");
    const KVRPUserInfo& record = user();
    // The session and both password digests are encoded before being sent and signed; the typed
    // passwords themselves are never sent.
    const std::string sessionId = CMQuollUtil::enCode(record.token);
    const std::string uuid = record.UUID.value_or("");
    const std::string aid = record.aid.value_or("");
    const std::string oldpwd = CMQuollUtil::enCode(CMQuollUtil::passwordDigest(oldPW));
    const std::string newpwd = CMQuollUtil::enCode(CMQuollUtil::passwordDigest(newPW));
    auto request = formPost(*state().goldServerIP + "/passport/login/updatePwd.do");
    request->addPostValue("accessId", kAccessId);
    request->addPostValue("accessType", kAccessType);
    request->addPostValue("sessionId", sessionId);
    request->addPostValue("uuid", uuid);
    request->addPostValue("aid", aid);
    request->addPostValue("gameId", kGameId);
    request->addPostValue("oldpwd", oldpwd);
    request->addPostValue("newpwd", newpwd);
    request->addPostValue("returnType", "json");
    // Signed over the posted values in the order access id, access password, type, session, uuid,
    // aid, game id, old, new, return type.
    request->addPostValue("sVerifyStr", CMQuollUtil::signature({kAccessId, CMQuollUtil::accessPassword(), kAccessType,
                                                                sessionId, uuid, aid, kGameId, oldpwd, newpwd, "json"}));
    send(request, kPasswordChange);
}

void PerchmartRequest::passwordChangeFinished(const core::Value& reply) {
    KVRPUserInfo& record = user();
    const int code = CMQuollUtil::numberIn(reply, "msgcode");
    // The service may hand out a new session either way; a reply without one keeps the old.
    if ((code == 1 || code == kWrongOldPassword) && isSet(CMQuollUtil::textIn(reply, "sessionId"))) {
        record.token = CMQuollUtil::textIn(reply, "sessionId");
    }
    // On success the record takes passWord_; the record is written and the passport list updated
    // before the success post.
    if (code == 1) {
        record.password = passWord_;
        KVRPBGRequestClient::writeUserInfo();
        PassPortList::update("0", "0", record.passport, passWord_);
        return post(kFindPasswordSucceed, reply);
    }
    if (code == kWrongOldPassword) {
        MyToast::showWithText("原密码错误");
    } else {
        toastText(reply, "message");
    }
    post(kFindPasswordFail, reply);
}

// Balance

void PerchmartRequest::inquireBalance() {
    // The store host goes into quollNetIp before the query is built.
    state().quollNetIp = setting("sdk.storeHost");
    // Each query value is percent-escaped, keeping only unreserved characters, and an unset one
    // goes as empty; e.g. an identity "a b" is sent as "a%20b".
    const auto escaped = [](const std::optional<std::string>& text) {
        return net::percentEscape(text.value_or(""), net::Escaping::unreserved);
    };
    const KVRPUserInfo& record = user();
    auto request = net::HttpRequest::create(*state().quollNetIp + "/store/platform/sdk/user/balance?nAppId=" +
                                            escaped(record.appid) + "&cIdentity=" + escaped(record.identity) +
                                            "&nUserId=" + escaped(record.aid));
    // Built without formPost, so no method or form fields are set here; everything rides in the
    // query string.
    send(request, kBalance);
}

void PerchmartRequest::balanceFinished(const core::Value& reply) {
    // A reply without a code (no JSON object at all, among others) is no balance.
    if (core::member(reply, "code") != nullptr && CMQuollUtil::numberIn(reply, "code") == 0) {
        return post(kInquireBalanceSucceed, reply);
    }
    // Uses the same bottom offset as the transfer-failure toast.
    MyToast::showWithTextBottomOffset(CMQuollUtil::textIn(reply, "msg").value_or(""), 20);
    post(kInquireBalanceFail, reply);
}

// Registration

void PerchmartRequest::getRegisterAuth(const std::string& mobile) {
    // Checked before any request: an empty number, or one whose length is not 11 UTF-16 units,
    // only toasts and posts nothing.
    if (mobile.empty()) return MyToast::showWithText("请输入手机号");
    if (core::Utf8::utf16Length(mobile) != 11) return MyToast::showWithText("号码位数不正确");
    send(registerCodeRequest(mobile), kRegisterCode);
}

std::shared_ptr<net::FormRequest> PerchmartRequest::registerCodeRequest(const std::string& mobile) {
    // HTTP_ADDRESS gets the registration base only when unset, so a base already in shared state
    // is used for the code request.
    if (!state().HTTP_ADDRESS) state().HTTP_ADDRESS = KVRPToolConstants::registrationBase();
    auto request = formPost(*state().HTTP_ADDRESS + "user/RegisterServlet");
    request->addPostValue("cmd", "sendsms");
    request->addPostValue("mobile", mobile);
    addRegistrationAccess(*request);
    return request;
}

void PerchmartRequest::registerCodeFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "msgcode") == 1) {
        MyToast::showWithText("已发送验证码至您的手机");
        return post(kRegisterSendAuthSucceed, reply);
    }
    toastText(reply, "message");
    post(kRegisterSendAuthFail, reply);
}

void PerchmartRequest::mobileRegister(const std::string& mobile, const std::string& auth, const std::string& password) {
    send(registrationRequest(mobile, auth, password), kMobileRegistration);
}

std::shared_ptr<net::FormRequest> PerchmartRequest::registrationRequest(const std::string& mobile,
                                                                        const std::string& auth,
                                                                        const std::string& password) {
    // Registration always uses registrationBase directly, not HTTP_ADDRESS.
    auto request = formPost(KVRPToolConstants::registrationBase() + "user/RegisterServlet");
    request->addPostValue("cmd", "mregister");
    request->addPostValue("mobile", mobile);
    // The service takes the password as typed; the host is https.
    request->addPostValue("password", password);
    // phonetype joins the device id and carrier name with a bar.
    request->addPostValue("phonetype", CMQuollUtil::deviceID() + "|" + CMQuollUtil::CTCarrierName());
    request->addPostValue("channelid", "7");
    request->addPostValue("version", core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion"));
    addRegistrationAccess(*request);
    request->addPostValue("smsCode", auth);
    return request;
}

void PerchmartRequest::registrationFinished(const core::Value& reply) {
    const int code = CMQuollUtil::numberIn(reply, "msgcode");
    if (code == 1) {
        // Success also shows the reply's message before posting.
        toastText(reply, "message");
        return post(kRegisterSucceed, reply);
    }
    if (code == kStaleCode) {
        MyToast::showWithText("验证码已失效，请从新获取");
    } else {
        toastText(reply, "message");
    }
    post(kRegisterFail, reply);
}
