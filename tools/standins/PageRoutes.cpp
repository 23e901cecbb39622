// The web pages the app opens (operator pages, the store's sign-in bridge, the forum) and the
// pictures the replies name.
#include <httplib.h>

#include "tools/standins/RouteContext.h"

namespace standins {

void addPageRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Get(R"(/images/([A-Za-z0-9_-]+\.png))", [ctx](const httplib::Request& req, httplib::Response& res) {
        const core::Bytes* png = ctx->fixtures.image(std::string(req.matches[1]));
        if (png == nullptr) {
            res.status = 404;
            return;
        }
        res.set_content(reinterpret_cast<const char*>(png->data()), png->size(), "image/png");
    });
    // Any other GET is a page when the fixtures have one for its path.
    server.Get(R"(/.*)", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (const auto html = ctx->fixtures.page(req.path)) {
            res.set_content(ctx->withOrigin(*html), "text/html; charset=utf-8");
        } else {
            res.status = 404;
            res.set_content("<!doctype html><meta charset=\"utf-8\"><title>404</title><p>页面不存在", "text/html; charset=utf-8");
        }
    });
}

}  // namespace standins
