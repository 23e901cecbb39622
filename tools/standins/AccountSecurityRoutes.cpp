// The account-security service (the passport's bound mobile number, SMS codes, a new password for
// the right code) and the passport service's password change over a passport session. A reset or a
// change replaces the password both sign-ins accept. No SMS is sent: the code goes to the log.
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/core/Text.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/TextEncoding.h"
#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

// The service's paths carry the access id and the access type.
constexpr const char* kOperationPattern = "/api/([^/]+)/([^/]+)/";

core::Value securityReply(int code, std::string message) { return {{"code", code}, {"message", std::move(message)}}; }

// The environment of the app's settings with this access id, or nothing.
const core::Value* environmentOf(const RouteContext& context, const std::string& accessId) {
    const core::Value* passport = core::member(context.appSettings, "passport");
    for (const char* name : {"production", "test"}) {
        const core::Value* settings = passport ? core::member(*passport, name) : nullptr;
        if (settings != nullptr && settings->value("accessId", "") == accessId) return settings;
    }
    return nullptr;
}

enum class SignCase { lower, upper };

// Refuses the request (and answers false) unless its path and form name the same access id, one of
// the app's, and the same access type, and its "sign" is the MD5 hex, in the operation's case, of
// the named fields' names and values and that environment's seed.
bool securityChecked(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                     std::initializer_list<const char*> signedFields, SignCase signCase) {
    const std::string accessId = req.matches[1];
    const core::Value* environment = environmentOf(context, accessId);
    if (environment == nullptr || field(req, "accessId") != accessId || field(req, "accessType") != req.matches[2].str()) {
        context.answerJson(res, securityReply(1001, "接入信息有误"));
        return false;
    }
    std::string joined;
    for (const char* name : signedFields) joined += name + field(req, name);
    std::string expected = crypto::Md5::hex(joined + environment->value("accessSeed", ""));
    if (signCase == SignCase::upper) expected = core::asciiUppercased(expected);
    if (field(req, "sign") != expected) {
        context.answerJson(res, securityReply(1002, "签名校验失败"));
        return false;
    }
    return true;
}

// The security checks, then the account, which must be the demo subscriber's passport.
bool demoAccountChecked(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                        std::initializer_list<const char*> signedFields, SignCase signCase) {
    if (!securityChecked(context, req, res, signedFields, signCase)) return false;
    if (field(req, "account") != context.state.subscriber().account) {
        context.answerJson(res, securityReply(1005, "未查询到手机号"));
        return false;
    }
    return true;
}

core::Value passportReply(int msgcode, std::string message) { return {{"msgcode", msgcode}, {"message", std::move(message)}}; }

// The fields of a password change, in the order they are signed.
constexpr const char* kPasswordChangeFields[] = {"accessId", "accessPasswd", "accessType", "sessionId", "uuid",
                                                 "aid",      "gameId",       "oldpwd",     "newpwd",    "returnType"};

// The lower-case MD5 hex of a password, from the hex of the text of its upper-case MD5 hex as a
// password change sends it; empty when it is not that.
std::string passwordDigestOf(const std::string& field) {
    const std::string digest = textOfHex(field);
    const bool isDigest = digest.size() == 32 && std::ranges::all_of(digest, [](unsigned char c) { return std::isxdigit(c); });
    return isDigest ? core::asciiLowercased(digest) : std::string();
}

}  // namespace

void answerPasswordReset(const RouteContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::string bytes = textOfHex(field(req, "newPassword"));
    const auto password = crypto::TextEncoding::toUtf8(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), crypto::TextEncoding::Encoding::GB18030);
    if (!password || password->empty()) return context.answerJson(res, securityReply(1004, "新密码格式有误"));
    if (!context.state.useSmsCode(field(req, "account"), field(req, "smscode"))) {
        return context.answerJson(res, securityReply(1012, "验证码已过期或错误"));
    }
    context.state.setPassword(*password);
    context.answerJson(res, securityReply(1, "密码重置成功"));
}

void addAccountSecurityRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    const std::string operation = kOperationPattern;
    server.Post(operation + "querypassportmobile", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!demoAccountChecked(*ctx, req, res, {"account"}, SignCase::lower)) return;
        core::Value reply = securityReply(1, "成功");
        reply["bindState"] = 1;
        reply["mobile"] = ctx->state.subscriber().phone;
        ctx->answerJson(res, reply);
    });
    server.Post(operation + "sendsmscode", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!demoAccountChecked(*ctx, req, res, {"account"}, SignCase::upper)) return;
        if (field(req, "templet").find("$$$$$$") == std::string::npos) {
            return ctx->answerJson(res, securityReply(1003, "短信模板有误"));
        }
        const std::string code = ctx->state.issueSmsCode(field(req, "account"));
        // No SMS goes out; a person reads the code here.
        if (ctx->log) ctx->log("SMS code for " + field(req, "account") + ": " + code);
        ctx->answerJson(res, securityReply(1, "发送成功"));
    });
    server.Post(operation + "resetpassword", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!demoAccountChecked(*ctx, req, res, {"account", "newPassword", "smscode"}, SignCase::upper)) return;
        answerPasswordReset(*ctx, req, res);
    });

    server.Post("/passport/login/updatePwd.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (answeredAsSdkRequest(*ctx, req, res)) return;
        const core::Value* environment = environmentOf(*ctx, field(req, "accessId"));
        if (environment == nullptr || field(req, "accessPasswd") != environment->value("accessPwd", "")) {
            return ctx->answerJson(res, passportReply(0, "接入信息有误"));
        }
        std::string joined;
        for (const char* name : kPasswordChangeFields) joined += field(req, name);
        if (field(req, "sVerifyStr") != crypto::Md5::hex(joined + environment->value("accessSeed", ""))) {
            return ctx->answerJson(res, passportReply(0, "签名校验失败"));
        }
        // Without a live session the reply carries none, so the app keeps its own.
        const std::string session = textOfHex(field(req, "sessionId"));
        const DemoSubscriber& subscriber = ctx->state.subscriber();
        if (!ctx->state.isPassportSession(session) || field(req, "aid") != std::to_string(subscriber.passportAccountId)) {
            return ctx->answerJson(res, passportReply(0, "会话已失效，请重新登录"));
        }
        core::Value reply;
        const std::string newDigest = passwordDigestOf(field(req, "newpwd"));
        if (!ctx->state.isDemoAccount(subscriber.account, passwordDigestOf(field(req, "oldpwd")))) {
            reply = passportReply(13107, "密码错误");
        } else if (newDigest.empty()) {
            reply = passportReply(0, "新密码格式有误");
        } else {
            ctx->state.setPasswordDigest(newDigest);
            reply = passportReply(1, "修改成功");
        }
        reply["sessionId"] = session;
        ctx->answerJson(res, reply);
    });
}

}  // namespace standins
