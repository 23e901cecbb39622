// What the balance screen reads of the operator platform besides the balance itself: the remaining
// allowances of the demo subscriber and the caller-ID service, whose expiry date is there while the
// service is ordered (the end of the current month).
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

std::string endOfThisMonth() {
    using namespace std::chrono;
    const year_month_day today{floor<days>(system_clock::now())};
    const year_month_day_last last{today.year(), month_day_last{today.month()}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(last.year()),
                  static_cast<unsigned>(last.month()), static_cast<unsigned>(last.day()));
    return text;
}

}  // namespace

void addBalanceRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Get("/platform/personal/center/user/resource", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!ctx->state.isOperatorSession(cookie(req, kOperatorSessionCookie))) {
            return ctx->answerJson(res, {{"code", 1013}, {"msg", "登录信息失效，请重新登录"}});
        }
        const DemoSubscriber& s = ctx->state.subscriber();
        // Voice and texts come as text, data as a number of megabytes, as the platform sends them.
        core::Value value{{"voiceRemainSize", s.voiceRemain},
                          {"msgRemainSize", s.messagesRemain},
                          {"flowRemainSize", s.dataRemainMegabytes},
                          {"showEndDate", ctx->state.autoRecall() ? core::Value(endOfThisMonth()) : core::Value()}};
        ctx->answerJson(res, {{"code", 0}, {"msg", "成功"}, {"value", std::move(value)}});
    });
}

}  // namespace standins
