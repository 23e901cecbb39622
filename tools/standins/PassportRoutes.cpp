// The passport service: the two-step sign-in. Both requests are signed with the access seed of the
// environment whose access id and password they carry; replies carry "msgcode" 1 on success.
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "platform/core/Text.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

// The environment of the app's settings whose access id and password the request carries.
std::optional<std::string> accessSeed(const RouteContext& context, const httplib::Request& req) {
    for (const char* environment : {"production", "test"}) {
        const core::Value* settings = core::member(context.appSettings, "passport");
        settings = settings ? core::member(*settings, environment) : nullptr;
        if (settings == nullptr) continue;
        if (field(req, "accessId") == settings->value("accessId", "") &&
            field(req, "accessPasswd") == settings->value("accessPwd", "")) {
            return settings->value("accessSeed", "");
        }
    }
    return std::nullopt;
}

std::string upperHex(const std::string& text) {
    return crypto::Hex::upper(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

core::Value failure(std::string message) { return {{"msgcode", 0}, {"message", std::move(message)}}; }

// Refuses the request (and answers false) unless it carries the access id and password of one of
// the app's environments and is signed over `signedFields`, in that order, and that environment's seed.
bool accessChecked(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                   std::initializer_list<const char*> signedFields) {
    const auto seed = accessSeed(context, req);
    if (!seed) {
        context.answerJson(res, failure("接入信息有误"));
        return false;
    }
    std::string joined;
    for (const char* name : signedFields) joined += field(req, name);
    const std::string expected = core::asciiUppercased(crypto::Md5::hex(joined + *seed));
    if (field(req, "sVerifyStr") != expected) {
        context.answerJson(res, failure("签名校验失败"));
        return false;
    }
    return true;
}

}  // namespace

void addPassportRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Post("/passport/generalLogin.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (answeredAsSdkRequest(*ctx, req, res)) return;
        if (!accessChecked(*ctx, req, res,
                           {"accessId", "accessPasswd", "accessType", "account", "pwd", "uuid", "gameId", "returnType"})) {
            return;
        }
        const DemoSubscriber& subscriber = ctx->state.subscriber();
        if (field(req, "account") != upperHex(subscriber.account) ||
            !ctx->state.isDemoAccount(subscriber.account, field(req, "pwd"))) {
            return ctx->answerJson(res, failure("通行证或密码错误"));
        }
        ctx->answerJson(res, {{"msgcode", 1},
                              {"message", "登录成功"},
                              {"sessionId", ctx->state.openPassportSession()},
                              {"aid", subscriber.passportAccountId}});
    });
    server.Post("/passport/login/getValidateInfo.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!accessChecked(*ctx, req, res,
                           {"accessId", "accessPasswd", "accessType", "sessionId", "uuid", "aid", "gameId", "returnType"})) {
            return;
        }
        // The session id comes back as the hex of its text.
        const std::string session = textOfHex(field(req, "sessionId"));
        if (!ctx->state.isPassportSession(session) ||
            field(req, "aid") != std::to_string(ctx->state.subscriber().passportAccountId)) {
            return ctx->answerJson(res, failure("会话已失效，请重新登录"));
        }
        ctx->answerJson(res, {{"msgcode", 1},
                              {"message", "成功"},
                              {"sessionId", session},
                              {"info", {{"isMobileAuthed", true}, {"isEmailAuthed", false}}}});
    });
}

}  // namespace standins
