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

// Added to the fixture's new-request page: the button that sends the request, and where its
// answer shows.
constexpr const char* kApplyPart = R"(<div class="card" id="result">提交后，原卡将在新卡激活时停用。</div>
  <button id="apply">提交补换卡申请</button>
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
</main>)";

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
    server.Get("/mobile/sim_re_1.html", [ctx](const httplib::Request&, httplib::Response& res) {
        const auto page = ctx->fixtures.page("/mobile/sim_re_1.html").value_or("");
        res.set_content(replaceAll(page, "</main>", kApplyPart), "text/html; charset=utf-8");
    });
    server.Get("/mobile/sim_re_back.html", [ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string text = "您的补换卡订单 " + field(req, "orderNo") + " 正在处理中，新卡寄出后将短信通知您。";
        res.set_content(ctx->fixtures.page("/mobile/sim_re_back.html", text).value_or(""), "text/html; charset=utf-8");
    });
}

}  // namespace standins
