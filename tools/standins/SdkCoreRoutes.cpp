// The store-and-pay SDK's set-up and sign-out services: the app-key check, the device-id report,
// the store platform's sign-out and the passport's one-key sign-out, whose signature is checked
// with the SDK's access password and signing key as the peer checks it.
#include <httplib.h>

#include <string>

#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

constexpr const char* kHostAppId = "36";

// The signature of the one-key sign-out: upper-case MD5 of the envelope's values, the request's
// own and the signing key, joined.
std::string expectedSignature(const RouteContext& context, const httplib::Request& req) {
    return sdkSignature(context, "116" + sdkSetting(context, "accessPassword") + "6" + field(req, "uuid") +
                                     field(req, "aid") + field(req, "gameId") + "json");
}

}  // namespace

void addSdkCoreRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Get("/store/platform/sdk/appkey/exist", [ctx](const httplib::Request& req, httplib::Response& res) {
        const bool known = !field(req, "cAppkey").empty() && field(req, "nAppId") == kHostAppId;
        ctx->answerJson(res, {{"val", known ? "1" : "0"}});
    });
    server.Post("/store/platform/extend/app/idfa", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (field(req, "idfa").empty() || field(req, "iAppId").empty()) {
            ctx->answerJson(res, {{"code", 1}, {"message", "缺少设备号"}});
            return;
        }
        ctx->answerJson(res, {{"code", 0}, {"message", "ok"}});
    });
    server.Post("/store/platform/sdk/user/logout", [ctx](const httplib::Request&, httplib::Response& res) {
        ctx->answerJson(res, {{"code", 0}});
    });
    server.Post("/passport/oneKeyToLogout.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (field(req, "accessId") != "116" || field(req, "accessPasswd") != sdkSetting(*ctx, "accessPassword") ||
            field(req, "sVerifyStr") != expectedSignature(*ctx, req)) {
            ctx->answerJson(res, {{"msgcode", 0}, {"message", "签名错误"}}, 403);
            return;
        }
        ctx->answerJson(res, {{"msgcode", 1}});
    });
}

}  // namespace standins
