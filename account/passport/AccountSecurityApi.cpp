/*
 * Builds the account-security service's form requests. accountRequest gives each request its URL,
 * method, tag and three opening fields, and each operation then adds its own fields. Last comes a
 * sign over the operation's named values plus XSDataCenter's access seed. The caller starts the
 * request; when it finishes, reply turns it into an object and failureMessage turns that into the
 * text shown, or nothing on success.
 */
#include "account/passport/AccountSecurityApi.h"

#include "common/session/XSDataCenter.h"
#include "common/util/Json.h"
#include "common/util/XSUtility.h"
#include "platform/core/Settings.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "platform/net/FormRequest.h"

namespace {

constexpr const char* kNetworkFailure = "网络异常，请稍后再试";

// A request to the operation at "/api/<access id>/<access type>/<operation>", opened with the two
// access fields and the account; the caller adds the rest in the service's order.
std::shared_ptr<net::FormRequest> accountRequest(const std::string& operation, int tag, const std::string& account) {
    const auto& center = XSDataCenter::getInstance();
    auto request = net::FormRequest::create(core::Settings::shared().text("passport.accountSecurityHost") + "/api/" +
                                            center.access_id + "/" + center.access_type + "/" + operation);
    request->setRequestMethod("POST");
    request->setTag(tag);
    request->addPostValue("accessId", center.access_id);
    request->addPostValue("accessType", center.access_type);
    request->addPostValue("account", account);
    return request;
}

// The MD5 hex of the named values and the access seed, joined without separators.
std::string lowerSign(const std::string& joinedNamesAndValues) {
    return XSUtility::md5(joinedNamesAndValues + XSDataCenter::getInstance().access_seed);
}

std::string upperSign(const std::string& joinedNamesAndValues) {
    return crypto::Hex::upper(crypto::Md5::digest(joinedNamesAndValues + XSDataCenter::getInstance().access_seed));
}

}  // namespace

std::shared_ptr<net::FormRequest> AccountSecurityApi::queryPassportMobile(const std::string& account) {
    auto request = accountRequest("querypassportmobile", kQueryPassportMobileTag, account);
    // The only operation the service checks in lower case.
    request->addPostValue("sign", lowerSign("account" + account));
    return request;
}

std::shared_ptr<net::FormRequest> AccountSecurityApi::sendSmsCode(const std::string& account) {
    auto request = accountRequest("sendsmscode", kSendSmsCodeTag, account);
    request->addPostValue("templet", kSmsTemplet);
    // Each sign joins field names and values in a fixed order, e.g. "account" + "abc" and then the
    // seed; the service must build the same string to accept it.
    request->addPostValue("sign", upperSign("account" + account));
    return request;
}

std::shared_ptr<net::FormRequest> AccountSecurityApi::resetPassword(const std::string& account, const std::string& smsCode,
                                                                    const std::string& newPassword) {
    // This one encoded value is both posted and signed, so the posted field and the sign always
    // agree.
    const std::string encodedPassword = XSUtility::encode(newPassword);
    auto request = accountRequest("resetpassword", kResetPasswordTag, account);
    request->addPostValue("smscode", smsCode);
    request->addPostValue("newPassword", encodedPassword);
    request->addPostValue("sign", upperSign("account" + account + "newPassword" + encodedPassword + "smscode" + smsCode));
    return request;
}

std::optional<core::Value> AccountSecurityApi::reply(const net::HttpRequest& finished) {
    if (finished.responseStatusCode() != 200) return std::nullopt;
    auto body = Json::toJSONObject(finished.responseData());
    // Unparseable JSON, or JSON that is not an object, reads as an empty object; failureMessage
    // then finds no code and answers with the network failure text.
    if (!body || !body->is_object()) return core::Value::object();
    return std::move(*body);
}

std::optional<std::string> AccountSecurityApi::failureMessage(const core::Value& reply) {
    const auto* code = core::member(reply, "code");
    // A missing "code" counts as 0, which is not kSuccess (1), so the reply counts as failed.
    const int value = code ? core::intValue(*code) : 0;
    if (value == kSuccess) return std::nullopt;
    if (value == kNoMobileFound) return "未查询到手机号，请联系客服";
    if (value == kCodeExpiredOrWrong) return "验证码已过期或错误，请重新获取验证码";
    // A failure the service did not explain is shown as the network's.
    auto message = core::stringMember(reply, "message");
    // For example, code 2000 with message "x" shows "x", while code 2000 with an empty or missing
    // message shows kNetworkFailure.
    return message && !message->empty() ? *message : std::string(kNetworkFailure);
}
