// The services tab's side of the operator platform for the demo subscriber: the SIM-change query
// the tab sends before it opens a SIM-change page, the request the new-request page sends, and the
// page of a change under way, which shows its order number. One change at a time; it stays under
// way while the stand-ins run.
#include <httplib.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

class SimChange {
public:
    // The order of the change under way, or nothing.
    std::optional<std::string> order() const {
        std::lock_guard lock(mutex_);
        return order_;
    }
    // Starts a change unless one is under way; answers the order either way.
    std::string start() {
        std::lock_guard lock(mutex_);
        if (!order_) order_ = "SIM20261213" + std::to_string(++count_);
        return *order_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> order_;
    int count_ = 0;
};

constexpr const char* kNewRequestPage = R"(<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>补换卡</title>
<style>
  body { margin: 0; font: 15px sans-serif; color: #333; background: #f4f4f4; }
  header { background: #e8463a; color: #fff; padding: 14px 16px; font-size: 18px; }
  main { padding: 16px; line-height: 1.6; }
  .card { background: #fff; border-radius: 6px; padding: 14px; margin-bottom: 12px; }
  button { width: 100%; padding: 10px; border: 0; border-radius: 4px; background: #e8463a; color: #fff; font-size: 16px; }
</style>
</head>
<body>
<header>补换卡</header>
<main>
  <div class="card">新卡将寄往您的默认收货地址，3个工作日内送达，补卡费用10元。</div>
  <div class="card" id="result">提交后，原卡将在新卡激活时停用。</div>
  <button id="apply">提交补换卡申请</button>
</main>
<script>
  document.getElementById("apply").addEventListener("click", function () {
    var line = document.getElementById("result");
    fetch("/platform/card/user/sim/apply", { method: "POST", credentials: "same-origin" })
      .then(function (reply) { return reply.json(); })
      .then(function (reply) {
        line.textContent = reply.code === 0 ? "申请已提交，订单号 " + reply.value.orderId : reply.msg;
      })
      .catch(function () { line.textContent = "网络连接超时!"; });
  });
</script>
</body>
</html>
)";

core::Value expired() { return {{"code", 1013}, {"msg", "登录信息失效，请重新登录"}}; }

}  // namespace

void addBusinessRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    // The handlers share it; they outlive this function.
    const auto change = std::make_shared<SimChange>();
    const auto signedIn = [ctx](const httplib::Request& req) {
        return ctx->state.isOperatorSession(cookie(req, kOperatorSessionCookie));
    };

    server.Get("/platform/card/user/query/byphone", [ctx, change, signedIn](const httplib::Request& req, httplib::Response& res) {
        if (!signedIn(req)) return ctx->answerJson(res, expired());
        const auto order = change->order();
        ctx->answerJson(res, {{"code", 0}, {"msg", "成功"}, {"value", {{"isAllow", !order}, {"orderId", order.value_or("")}}}});
    });
    server.Post("/platform/card/user/sim/apply", [ctx, change, signedIn](const httplib::Request& req, httplib::Response& res) {
        if (!signedIn(req)) return ctx->answerJson(res, expired());
        ctx->answerJson(res, {{"code", 0}, {"msg", "申请已提交"}, {"value", {{"orderId", change->start()}}}});
    });
    server.Get("/mobile/sim_re_1.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kNewRequestPage, "text/html; charset=utf-8");
    });
    server.Get("/mobile/sim_re_back.html", [ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string text = "您的补换卡订单 " + field(req, "orderNo") + " 正在处理中，新卡寄出后将短信通知您。";
        res.set_content(ctx->fixtures.page("/mobile/sim_re_back.html", text).value_or(""), "text/html; charset=utf-8");
    });
}

}  // namespace standins
