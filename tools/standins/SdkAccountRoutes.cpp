// The store-and-pay SDK's account services: passport sign-in and SMS sign-in, the store sign-in and
// balance, the security service's bound mobile, SMS code and password reset, the password change
// and the registration service. Each request is checked against the SDK's access password and
// signed with its signing key as the peer checks it; a wrong one is refused. No SMS is sent: the
// code goes to the log.
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/Text.h"
#include "platform/crypto/Md5.h"
#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

constexpr const char* kSdkAccessId = "116";
constexpr const char* kSdkAccessType = "6";

core::Value passportReply(int msgcode, std::string message) { return {{"msgcode", msgcode}, {"message", std::move(message)}}; }
core::Value codeReply(int code, std::string message) { return {{"code", code}, {"message", std::move(message)}}; }

enum class PasswordField { sent, signedOnly };

// The passport's envelope check: the SDK's access id and password, and "sVerifyStr" over the named
// fields' values in order, where "accessPasswd" stands for the access password, which the password
// change signs without sending it. Refuses the request (and answers false) otherwise.
bool passportChecked(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                     std::initializer_list<const char*> signedFields, PasswordField password) {
    const std::string accessPassword = sdkSetting(context, "accessPassword");
    if (field(req, "accessId") != kSdkAccessId ||
        (password == PasswordField::sent && field(req, "accessPasswd") != accessPassword)) {
        context.answerJson(res, passportReply(0, "接入信息有误"));
        return false;
    }
    std::string joined;
    for (const char* name : signedFields) joined += std::string_view(name) == "accessPasswd" ? accessPassword : field(req, name);
    if (field(req, "sVerifyStr") != sdkSignature(context, joined)) {
        context.answerJson(res, passportReply(0, "签名校验失败"));
        return false;
    }
    return true;
}

// The SMS sign-in's two JSON fields: "securityInfo" with the SDK's access and "verifyStr" over the
// "dataInfo" text as sent. The data, or nothing after a refusal.
std::optional<core::Value> smsDataChecked(const RouteContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::string dataInfo = field(req, "dataInfo");
    const auto data = core::parseJson(dataInfo);
    const auto security = core::parseJson(field(req, "securityInfo"));
    if (!data || !data->is_object() || !security || !security->is_object()) {
        context.answerJson(res, passportReply(0, "参数有误"));
        return std::nullopt;
    }
    const std::string password = sdkSetting(context, "accessPassword");
    if (core::stringMember(*security, "accessId") != kSdkAccessId ||
        core::stringMember(*security, "accessPasswd") != password) {
        context.answerJson(res, passportReply(0, "接入信息有误"));
        return std::nullopt;
    }
    const std::string expected = sdkSignature(context, std::string(kSdkAccessId) + password + kSdkAccessType + dataInfo + "json");
    if (core::stringMember(*security, "verifyStr") != expected) {
        context.answerJson(res, passportReply(0, "签名校验失败"));
        return std::nullopt;
    }
    return data;
}

// The security service's check: "sign" over the named fields' names and values in order.
bool securityChecked(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                     std::initializer_list<const char*> signedFields) {
    if (field(req, "accessId") != kSdkAccessId || field(req, "accessType") != kSdkAccessType) {
        context.answerJson(res, codeReply(1001, "接入信息有误"));
        return false;
    }
    std::string joined;
    for (const char* name : signedFields) joined += name + field(req, name);
    if (field(req, "sign") != sdkSignature(context, joined)) {
        context.answerJson(res, codeReply(1002, "签名校验失败"));
        return false;
    }
    if (field(req, "account") != context.state.subscriber().account) {
        context.answerJson(res, {{"code", 1005}, {"bindState", -1}, {"message", "通行证不存在"}});
        return false;
    }
    return true;
}

// A new passport session for the demo subscriber, as both sign-ins answer it.
void answerSignedIn(const RouteContext& context, httplib::Response& res) {
    context.answerJson(res, {{"msgcode", 1},
                             {"message", "登录成功"},
                             {"sessionId", context.state.openPassportSession()},
                             {"aid", context.state.subscriber().passportAccountId}});
}

void generalLogin(const RouteContext& context, const httplib::Request& req, httplib::Response& res) {
    if (!passportChecked(context, req, res,
                         {"accessId", "accessPasswd", "accessType", "account", "pwd", "uuid", "gameId", "returnType"},
                         PasswordField::sent)) {
        return;
    }
    // The SDK sends the password's digest in upper case.
    if (textOfHex(field(req, "account")) != context.state.subscriber().account ||
        !context.state.isDemoAccount(context.state.subscriber().account, core::asciiLowercased(field(req, "pwd")))) {
        return context.answerJson(res, passportReply(0, "通行证或密码错误"));
    }
    answerSignedIn(context, res);
}

void passwordChange(const RouteContext& context, const httplib::Request& req, httplib::Response& res) {
    if (!passportChecked(context, req, res,
                         {"accessId", "accessPasswd", "accessType", "sessionId", "uuid", "aid", "gameId", "oldpwd",
                          "newpwd", "returnType"},
                         PasswordField::signedOnly)) {
        return;
    }
    const std::string session = textOfHex(field(req, "sessionId"));
    const DemoSubscriber& subscriber = context.state.subscriber();
    if (!context.state.isPassportSession(session) || field(req, "aid") != std::to_string(subscriber.passportAccountId)) {
        return context.answerJson(res, passportReply(0, "会话已失效，请重新登录"));
    }
    // Each password comes as the hex of the text of its upper-case MD5.
    const std::string oldDigest = core::asciiLowercased(textOfHex(field(req, "oldpwd")));
    const std::string newDigest = core::asciiLowercased(textOfHex(field(req, "newpwd")));
    core::Value reply;
    if (!context.state.isDemoAccount(subscriber.account, oldDigest)) {
        reply = passportReply(13107, "原密码错误");
    } else if (newDigest.size() != 32) {
        reply = passportReply(0, "新密码格式有误");
    } else {
        context.state.setPasswordDigest(newDigest);
        reply = passportReply(1, "修改成功");
    }
    reply["sessionId"] = session;
    context.answerJson(res, reply);
}

}  // namespace

std::string sdkSetting(const RouteContext& context, const char* key) {
    const core::Value* sdk = core::member(context.appSettings, "sdk");
    return sdk ? core::stringMember(*sdk, key).value_or("") : "";
}

std::string sdkSignature(const RouteContext& context, const std::string& joined) {
    return core::asciiUppercased(crypto::Md5::hex(joined + sdkSetting(context, "signingKey")));
}

bool answeredAsSdkRequest(const RouteContext& context, const httplib::Request& req, httplib::Response& res) {
    if (field(req, "accessId") != kSdkAccessId) return false;
    if (req.path == "/passport/generalLogin.do") {
        generalLogin(context, req, res);
    } else if (req.path == "/passport/login/updatePwd.do") {
        passwordChange(context, req, res);
    } else {
        return false;
    }
    return true;
}

void addSdkAccountRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;

    server.Post("/fbi/passport/oneKeyToLogin/sendSMSCode.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        const auto data = smsDataChecked(*ctx, req, res);
        if (!data) return;
        const std::string mobile = core::stringMember(*data, "mobileNo").value_or("");
        if (mobile != ctx->state.subscriber().phone) return ctx->answerJson(res, passportReply(0, "该手机号未注册"));
        const std::string code = ctx->state.issueSmsCode(mobile);
        if (ctx->log) ctx->log("SMS code for " + mobile + ": " + code);
        ctx->answerJson(res, passportReply(1, "发送成功"));
    });
    server.Post("/fbi/passport/oneKeyToLogin/login.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        const auto data = smsDataChecked(*ctx, req, res);
        if (!data) return;
        if (!ctx->state.useSmsCode(core::stringMember(*data, "mobileNo").value_or(""),
                                   core::stringMember(*data, "smsCode").value_or(""))) {
            return ctx->answerJson(res, passportReply(0, "验证码已过期或错误"));
        }
        answerSignedIn(*ctx, res);
    });

    server.Post("/store/platform/sdk/login", [ctx](const httplib::Request& req, httplib::Response& res) {
        const DemoSubscriber& subscriber = ctx->state.subscriber();
        if (field(req, "nAppId").empty() || !ctx->state.isPassportSession(field(req, "cSessionId")) ||
            field(req, "nUserId") != std::to_string(subscriber.passportAccountId)) {
            return ctx->answerJson(res, {{"code", 1}, {"msg", "会话已失效，请重新登录"}});
        }
        // The identity is the passport session: the SDK keeps it as its token, which the password
        // change sends back as the session.
        ctx->answerJson(res, {{"code", 0},
                              {"msg", "成功"},
                              {"item", {{"cIdentity", field(req, "cSessionId")}, {"nUserId", subscriber.passportAccountId}}}});
    });
    server.Get("/store/platform/sdk/user/balance", [ctx](const httplib::Request& req, httplib::Response& res) {
        const DemoSubscriber& subscriber = ctx->state.subscriber();
        if (!ctx->state.isPassportSession(field(req, "cIdentity")) ||
            field(req, "nUserId") != std::to_string(subscriber.passportAccountId)) {
            return ctx->answerJson(res, {{"code", 1}, {"msg", "请先登录"}});
        }
        ctx->answerJson(res, {{"code", 0}, {"val", ctx->state.biboBalance()}});
    });

    // The security service's paths carry the SDK's access id and type; the operator's own ids are
    // served by the account-security routes.
    const std::string security = std::string("/api/") + kSdkAccessId + "/" + kSdkAccessType + "/";
    server.Post(security + "querypassportmobile", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!securityChecked(*ctx, req, res, {"account"})) return;
        ctx->answerJson(res, {{"code", 1}, {"bindState", 1}, {"mobile", ctx->state.subscriber().phone}});
    });
    server.Post(security + "sendsmscode", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!securityChecked(*ctx, req, res, {"account"})) return;
        const std::string code = ctx->state.issueSmsCode(field(req, "account"));
        if (ctx->log) ctx->log("SMS code for " + field(req, "account") + ": " + code);
        ctx->answerJson(res, codeReply(1, "发送成功"));
    });
    server.Post(security + "resetpassword", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!securityChecked(*ctx, req, res, {"account", "newPassword", "smscode"})) return;
        answerPasswordReset(*ctx, req, res);
    });

    server.Post("/QuollStatisticTool/user/RegisterServlet", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (field(req, "accessId") != kSdkAccessId || field(req, "accessPwd") != sdkSetting(*ctx, "accessPassword") ||
            field(req, "seed") != sdkSetting(*ctx, "signingKey")) {
            return ctx->answerJson(res, passportReply(0, "接入信息有误"));
        }
        const std::string mobile = field(req, "mobile");
        if (field(req, "cmd") == "sendsms") {
            if (mobile == ctx->state.subscriber().phone) return ctx->answerJson(res, passportReply(2, "该手机号已注册"));
            const std::string code = ctx->state.issueSmsCode(mobile);
            if (ctx->log) ctx->log("SMS code for " + mobile + ": " + code);
            return ctx->answerJson(res, passportReply(1, "发送成功"));
        }
        if (field(req, "cmd") != "mregister") return ctx->answerJson(res, passportReply(0, "未知操作"));
        if (!ctx->state.useSmsCode(mobile, field(req, "smsCode"))) {
            return ctx->answerJson(res, passportReply(54069, "验证码已失效"));
        }
        ctx->answerJson(res, passportReply(1, "注册成功"));
    });
}

}  // namespace standins
