// The operator self-service platform's API (and its agent service, which speaks the same way):
// replies in the envelope {"code", "msg", "value"}; the subscriber is known by the session cookie
// the sign-in set, and a request without it gets the session-expiry code.
#include <httplib.h>

#include <cmath>
#include <string>

#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

// The success envelope: code 0, a message, and the value.
core::Value ok(core::Value value, std::string message = "成功") {
    return {{"code", 0}, {"msg", std::move(message)}, {"value", std::move(value)}};
}

// A refusal carries no "value" member.
core::Value refused(int code, std::string message) { return {{"code", code}, {"msg", std::move(message)}}; }

// Splits fen into yuan and two-digit fen; for example, 5860 → "58.60".
std::string yuan(long fen) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld", fen / 100, fen % 100);
    return text;
}

// Gathers route registration. add() registers sign-in, the subscriber queries, orders and payment,
// and the fixed replies, in that order. Each handler captures the context pointer, never this
// object.
class OperatorRoutes {
public:
    OperatorRoutes(httplib::Server& server, const RouteContext& context) : server_(server), ctx_(&context) {}

    void add() {
        addSignIn();
        addSubscriberQueries();
        addOrdersAndPay();
        addFixedReplies();
    }

private:
    using Handler = std::function<core::Value(const httplib::Request&)>;

    // Handlers return the reply body; wrap writes it through answerJson.
    void get(const std::string& pattern, Handler handler) { server_.Get(pattern, wrap(std::move(handler))); }
    void post(const std::string& pattern, Handler handler) { server_.Post(pattern, wrap(std::move(handler))); }
    // Answers only a subscriber who signed in on this run.
    void getSignedIn(const std::string& pattern, Handler handler) { get(pattern, signedIn(std::move(handler))); }
    void postSignedIn(const std::string& pattern, Handler handler) { post(pattern, signedIn(std::move(handler))); }

    httplib::Server::Handler wrap(Handler handler) {
        return [ctx = ctx_, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
            ctx->answerJson(res, handler(req));
        };
    }

    // The session check runs before the handler, which is not called for a request without a
    // current operator session.
    Handler signedIn(Handler handler) {
        return [ctx = ctx_, handler = std::move(handler)](const httplib::Request& req) {
            if (!ctx->state.isOperatorSession(cookie(req, kOperatorSessionCookie))) {
                return refused(1013, "登录信息失效，请重新登录");
            }
            return handler(req);
        };
    }

    static core::Value subscriberValue(const RouteContext* ctx) {
        const DemoSubscriber& s = ctx->state.subscriber();
        return {{"phone", s.phone}, {"userId", s.userId}, {"identity", s.identity}, {"cardType", s.cardType},
                {"source", s.source}};
    }

    void addSignIn() {
        // The sign-in sets the session cookie the other requests are recognised by, for the paths of
        // those requests only: the web container writes the web session's cookie of the same name for
        // its host, which here is this one too (the real services are on different hosts).
        const auto signIn = [ctx = ctx_](const httplib::Request& req, httplib::Response& res, bool accepted) {
            // A rejected sign-in sets no cookie.
            if (!accepted) return ctx->answerJson(res, refused(1001, "账号或密码错误"));
            // Each accepted sign-in opens a new session and sends its id.
            res.set_header("Set-Cookie", std::string(kOperatorSessionCookie) + "=" + ctx->state.openOperatorSession() +
                                             "; Path=/platform; HttpOnly");
            ctx->answerJson(res, ok(subscriberValue(ctx), "登录成功"));
            (void)req;
        };
        // Both paths check the account and password the same way.
        for (const char* path : {"/platform/base/identity/login", "/platform/agentuser/login"}) {
            server_.Post(path, [ctx = ctx_, signIn](const httplib::Request& req, httplib::Response& res) {
                signIn(req, res, ctx->state.isDemoAccount(field(req, "account"), field(req, "password")));
            });
        }
        // This sign-in takes the subscriber's userId and identity in place of a password.
        server_.Post("/platform/base/identity/dls/login", [ctx = ctx_, signIn](const httplib::Request& req, httplib::Response& res) {
            const DemoSubscriber& s = ctx->state.subscriber();
            signIn(req, res, field(req, "account") == s.account && field(req, "userId") == s.userId &&
                                 field(req, "identity") == s.identity);
        });
    }

    void addSubscriberQueries() {
        getSignedIn("/platform/personal/center/user/info", [ctx = ctx_](const httplib::Request&) {
            const DemoSubscriber& s = ctx->state.subscriber();
            core::Value value = subscriberValue(ctx);
            value["customName"] = s.customName;
            value["cardName"] = s.cardName;
            return ok(std::move(value));
        });
        getSignedIn("/platform/personal/center/user/balance", [ctx = ctx_](const httplib::Request&) {
            return ok(ctx->state.biboBalance());
        });
        getSignedIn("/platform/auto/recall/user/order", [ctx = ctx_](const httplib::Request&) {
            // The price is the same fixed text on every call.
            return ok({{"isOrder", ctx->state.autoRecall()}, {"price", "3.00"}});
        });
        postSignedIn(R"(/platform/auto/recall/order/([A-Za-z]+))", [ctx = ctx_](const httplib::Request& req) {
            const std::string action = req.matches[1];
            // Only "order" and "cancel" are accepted; any other word leaves the setting unchanged.
            if (action != "order" && action != "cancel") return refused(1002, "不支持的操作");
            ctx->state.setAutoRecall(action == "order");
            return ok({{"isOrder", ctx->state.autoRecall()}}, action == "order" ? "来电显示已开通" : "来电显示已取消");
        });
        for (const char* path : {"/platform/personal/bill/user/info", "/platform/personal/bill/user/consum"}) {
            getSignedIn(path, [ctx = ctx_, path](const httplib::Request&) { return fixed(ctx, path); });
        }
        // Both path numbers are ignored, so every page gets the same reply.
        getSignedIn(R"(/platform/product/order/user/lists/(\d+)/(\d+))",
                    [ctx = ctx_](const httplib::Request&) { return fixed(ctx, "/platform/product/order/user/lists"); });
        // No session is needed; empty text is refused before anything is stored.
        post("/platform/center/feedback", [ctx = ctx_](const httplib::Request& req) {
            const std::string text = field(req, "context");
            if (text.empty()) return refused(1002, "请填写反馈内容");
            ctx->state.addFeedback(text);
            return ok(core::Value::object(), "感谢您的反馈");
        });
    }

    void addOrdersAndPay() {
        // "#good:count:amount", the amount in yuan for the whole order.
        postSignedIn("/platform/product/order/user/batch/order", [ctx = ctx_](const httplib::Request& req) {
            const std::string products = field(req, "prodIds");
            long good = 0, count = 0;
            double amount = 0;
            char end = 0;
            // sscanf returns 3 only when nothing follows the amount, because a trailing character
            // makes it 4. For example, "#3:2:19.9" gives good 3, count 2, amount 19.9.
            if (std::sscanf(products.c_str(), "#%ld:%ld:%lf%c", &good, &count, &amount, &end) != 3 || good <= 0 ||
                count <= 0 || !(amount > 0) || amount > 100000) {
                return refused(1002, "订单参数有误");
            }
            // Rounding, not truncating, so 19.9 × 100, which may be just below 1990, still becomes
            // 1990 fen and "19.90".
            const long fen = std::lround(amount * 100);
            return ok({{"orderId", ctx->state.createOrder(fen)}, {"amount", yuan(fen)}}, "下单成功");
        });
        post("/platform/identity/drow/user/login", [ctx = ctx_](const httplib::Request& req) {
            // A match echoes the request's orderId without looking it up.
            return ctx->state.isDemoAccount(field(req, "account"), field(req, "password"))
                       ? ok({{"orderId", field(req, "orderId")}}, "验证成功")
                       : refused(1001, "账号或密码错误");
        });
        post("/platform/identity/drow/user/pay", [ctx = ctx_](const httplib::Request& req) {
            const DemoSubscriber& s = ctx->state.subscriber();
            // Payment checks the account and userId fields, not the session cookie.
            if (field(req, "account") != s.account || field(req, "userId") != s.userId) {
                return refused(1001, "账户信息有误");
            }
            switch (ctx->state.pay(field(req, "orderId"))) {
                case PayResult::paid:
                    return ok({{"balance", yuan(ctx->state.balanceFen())}}, "支付成功");
                case PayResult::unknownOrder:
                    return refused(2002, "订单不存在");
                case PayResult::alreadyPaid:
                    return refused(2003, "订单已支付");
                case PayResult::notEnoughBalance:
                    return refused(2001, "余额不足，请先充值");
            }
            // Reached only by a PayResult that no case above handles.
            return refused(2000, "支付失败");
        });
    }

    // The replies that are the same for everybody: advertisements, goods, configuration files.
    void addFixedReplies() {
        for (const char* path :
             {"/platform/index/1/0", "/platform/index/4/0", "/platform/index/5/0", "/platform/activity/cardinfo",
              "/clientConfig/json/DicClient/1.json", "/store/apk/check/version", "/lookup"}) {
            get(path, [ctx = ctx_, path](const httplib::Request&) { return fixed(ctx, path); });
        }
        get(R"(/clientConfig/json/cardFunction/(\w+)\.json)", [ctx = ctx_](const httplib::Request& req) {
            // A per-name configuration file when the fixtures have one, otherwise the default
            // file.
            const core::Value* file = ctx->fixtures.reply("/clientConfig/json/cardFunction/" + std::string(req.matches[1]) + ".json");
            return file ? *file : fixed(ctx, "/clientConfig/json/cardFunction/default.json");
        });
    }

    static core::Value fixed(const RouteContext* ctx, const std::string& path) {
        const core::Value* reply = ctx->fixtures.reply(path);
        // A path with no fixture gets code 404 inside the JSON envelope.
        return reply ? *reply : refused(404, "无此数据");
    }

    httplib::Server& server_;
    // The handlers copy this pointer: they outlive this object, the context outlives them.
    const RouteContext* ctx_;
};

}  // namespace

void addOperatorRoutes(httplib::Server& server, const RouteContext& context) {
    // The temporary object ends when this returns. The server only needs it during add(), and the
    // handlers hold their own copies of the context pointer.
    OperatorRoutes(server, context).add();
}

}  // namespace standins
