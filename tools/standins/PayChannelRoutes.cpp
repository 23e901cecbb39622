// The pay page of the web pay channels, Alipay's web page (channel 171) and TenPay (188), at the
// "payUrl" the pay service's orders name. It shows the order the channel hands on and a button that
// pays it, crediting the order's 栗栗币; the page that follows tells the person the payment is done
// and to go back to the app, as the providers' own pages do.
#include <httplib.h>

#include <string>

#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

constexpr const char* kPath = "/pay/web";

struct PayPage {
    const char* channel;
    const char* provider;
    const char* colour;
};

constexpr PayPage kPages[] = {
    {"171", "支付宝", "#1677ff"},
    {"188", "财付通", "#f5a623"},
};

const PayPage* pageFor(const httplib::Request& req) {
    const std::string channel = field(req, "channel");
    for (const PayPage& pay : kPages) {
        if (channel == pay.channel) return &pay;
    }
    return nullptr;
}

std::string page(const PayPage& pay, const std::string& body) {
    return std::string("<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>") + pay.provider + "</title><style>"
           "body{margin:0;font:15px sans-serif;color:#333;background:#f4f4f4}"
           "header{background:" + pay.colour + ";color:#fff;padding:14px 16px;font-size:18px}"
           "main{padding:16px;line-height:1.8}.card{background:#fff;border-radius:6px;padding:14px;margin-bottom:12px}"
           "button{width:100%;padding:10px;border:0;border-radius:4px;background:" + pay.colour +
           ";color:#fff;font-size:16px}</style></head><body><header>" + pay.provider + "收银台</header><main>" + body +
           "</main></body></html>";
}

// The order's pay page: every parameter the order handed on, and the pay button, which sends them
// back to be paid.
std::string cashier(const PayPage& pay, const httplib::Request& req) {
    std::string rows;
    std::string hidden;
    for (const auto& [name, value] : req.params) {
        rows += "<div>" + escapedForHtml(name) + "：" + escapedForHtml(value) + "</div>";
        hidden += "<input type=\"hidden\" name=\"" + escapedForHtml(name) + "\" value=\"" + escapedForHtml(value) + "\">";
    }
    return page(pay, "<div class=\"card\" id=\"order\">" + rows + "</div><form method=\"post\" action=\"" +
                         std::string(kPath) + "\">" + hidden + "<button id=\"pay\" type=\"submit\">确认付款</button></form>");
}

}  // namespace

void addPayChannelRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Get(kPath, [](const httplib::Request& req, httplib::Response& res) {
        if (const PayPage* pay = pageFor(req)) return res.set_content(cashier(*pay, req), "text/html; charset=utf-8");
        res.status = 404;
    });
    server.Post(kPath, [ctx](const httplib::Request& req, httplib::Response& res) {
        if (const PayPage* pay = pageFor(req)) {
            ctx->state.creditTopUpOrder(field(req, "orderNo"));
            return res.set_content(page(*pay, "<div class=\"card\" id=\"result\">付款成功！请点击左上角返回应用。</div>"),
                                   "text/html; charset=utf-8");
        }
        res.status = 404;
    });
}

}  // namespace standins
