// The operator platform's check behind the forgotten gesture: the signed-in subscriber proves the
// account password again. The subscriber is known by the session cookie of the sign-in; the password
// comes as the lower-case hex MD5 of what was typed.
#include <httplib.h>

#include "tools/standins/RouteContext.h"

namespace standins {

void addGestureRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Post("/platform/base/identity/user/validate", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!ctx->state.isOperatorSession(cookie(req, kOperatorSessionCookie))) {
            return ctx->answerJson(res, {{"code", 1013}, {"msg", "登录信息失效，请重新登录"}});
        }
        // The password as it is now: a change or reset in the app replaces the demo one.
        if (!ctx->state.isDemoAccount(ctx->state.subscriber().account, field(req, "password"))) {
            return ctx->answerJson(res, {{"code", 1001}, {"msg", "密码错误"}});
        }
        ctx->answerJson(res, {{"code", 0}, {"msg", "验证成功"}, {"value", core::Value::object()}});
    });
}

}  // namespace standins
