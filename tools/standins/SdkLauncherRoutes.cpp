// The store-and-pay SDK launcher's one-key sign-in: the passport's one-key configuration, which
// number sent the device's text message, the one-key token and the store platform's fast register.
// No text message reaches the stand-ins, so the demo subscriber's phone stands for the sender: a
// device's first query finds nothing yet, every later one finds the demo number and its account.
// Passport requests are checked against the SDK's access password and signing key.
#include <httplib.h>

#include <initializer_list>
#include <mutex>
#include <set>
#include <string>

#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

// Refuses a passport request whose access or "sVerifyStr" over the named fields is wrong.
bool signatureChecked(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                      std::initializer_list<const char*> signedFields) {
    std::string joined = "116" + sdkSetting(context, "accessPassword") + "6";
    for (const char* name : signedFields) joined += field(req, name);
    if (field(req, "accessId") != "116" || field(req, "accessPasswd") != sdkSetting(context, "accessPassword") ||
        field(req, "sVerifyStr") != sdkSignature(context, joined + "json")) {
        context.answerJson(res, {{"msgcode", 0}, {"message", "签名校验失败"}});
        return false;
    }
    return true;
}

// The devices whose first number query has been answered; the server answers on many threads.
struct QueriedDevices {
    std::mutex mutex;
    std::set<std::string> seen;

    // True the first time a device asks.
    bool firstQuery(const std::string& uuid) {
        std::lock_guard lock(mutex);
        return seen.insert(uuid).second;
    }
};

}  // namespace

void addSdkLauncherRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    auto devices = std::make_shared<QueriedDevices>();

    server.Post("/passport/queryConfig.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!signatureChecked(*ctx, req, res, {"gameId"})) return;
        ctx->answerJson(res, {{"msgcode", 1},
                              {"data", {{{"sendState", 1}, {"receiveState", 0}, {"targetNumber", "1069003636"},
                                         {"sendSms", true}}}}});
    });
    server.Post("/passport/queryMobilePreRegisterInfo.do", [ctx, devices](const httplib::Request& req, httplib::Response& res) {
        if (!signatureChecked(*ctx, req, res, {"uuid"})) return;
        const std::string uuid = field(req, "uuid");
        if (uuid.empty()) return ctx->answerJson(res, {{"msgcode", 0}, {"message", "参数有误"}});
        if (devices->firstQuery(uuid)) return ctx->answerJson(res, {{"msgcode", 1}, {"mobile", ""}});
        const DemoSubscriber& subscriber = ctx->state.subscriber();
        if (ctx->log) ctx->log("one-key text message from " + subscriber.phone + " for device " + uuid);
        ctx->answerJson(res, {{"msgcode", 1},
                              {"mobile", subscriber.phone},
                              {"aid", std::to_string(subscriber.passportAccountId)},
                              {"mobileType", "1"}});
    });
    server.Post("/passport/oneKeyToLogin.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!signatureChecked(*ctx, req, res, {"uuid", "aid", "gameId"})) return;
        if (field(req, "aid") != std::to_string(ctx->state.subscriber().passportAccountId)) {
            return ctx->answerJson(res, {{"msgcode", 0}, {"message", "账号不存在"}});
        }
        ctx->answerJson(res, {{"msgcode", 1}, {"message", "登录成功"}, {"sessionId", ctx->state.openPassportSession()}});
    });
    // A device that cannot text gets the demo account, so that its passport sign-in succeeds here.
    server.Post("/store/platform/sdk/account/register", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (field(req, "nAppId").empty() || field(req, "vendor") != "7") {
            return ctx->answerJson(res, {{"code", 1}, {"msg", "参数有误"}});
        }
        const DemoSubscriber& subscriber = ctx->state.subscriber();
        ctx->answerJson(res, {{"code", 0},
                              {"msg", "成功"},
                              {"item", {{"passport", subscriber.account},
                                        {"passwd", subscriber.password},
                                        {"aid", subscriber.passportAccountId}}}});
    });
}

}  // namespace standins
