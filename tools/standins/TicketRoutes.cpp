// The single-sign-on ticket service: a granting ticket (201 Created, its address in Location and a
// billing session cookie), then a service ticket from that address as plain text.
#include <httplib.h>

#include "tools/standins/RouteContext.h"

namespace standins {

void addTicketRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Post("/v1/tickets", [ctx](const httplib::Request& req, httplib::Response& res) {
        for (const char* name : {"bSessionId", "uuid", "aid", "gameId"}) {
            if (field(req, name).empty()) {
                res.status = 400;
                res.set_content(std::string("missing ") + name, "text/plain; charset=utf-8");
                return;
            }
        }
        const std::string ticket = ctx->state.grantTicket();
        res.status = 201;
        res.set_header("Location", ctx->origin + "/v1/tickets/" + ticket);
        res.set_header("Set-Cookie", "bsid=" + StandinState::randomToken() + "; Path=/; HttpOnly");
        res.set_content("Created", "text/plain; charset=utf-8");
    });
    server.Post(R"(/v1/tickets/(TGT-[0-9a-f]+))", [ctx](const httplib::Request& req, httplib::Response& res) {
        const auto ticket = field(req, "service").empty() ? std::nullopt : ctx->state.serviceTicket(req.matches[1]);
        if (!ticket) {
            res.status = 404;
            res.set_content("unknown ticket or no service", "text/plain; charset=utf-8");
            return;
        }
        res.set_content(*ticket, "text/plain; charset=utf-8");
    });
}

}  // namespace standins
