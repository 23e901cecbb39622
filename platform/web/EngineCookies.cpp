#include "platform/web/EngineCookies.h"

#include <memory>

#include "platform/net/Cookie.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Url.h"
#include "platform/web/EngineSession.h"
#include "platform/web/MainContextSource.h"

namespace web {
namespace {

WebKitCookieManager* manager() { return webkit_network_session_get_cookie_manager(EngineSession::networkSession()); }

SoupCookie* toEngine(const net::Cookie& cookie) {
    SoupCookie* made = soup_cookie_new(cookie.name().c_str(), cookie.value().c_str(), cookie.domain().c_str(),
                                       cookie.path().c_str(), -1);
    if (cookie.expiresAt() && !cookie.isSessionOnly()) {
        GDateTime* expires = g_date_time_new_from_unix_utc(static_cast<gint64>(*cookie.expiresAt()));
        soup_cookie_set_expires(made, expires);
        g_date_time_unref(expires);
    }
    soup_cookie_set_secure(made, cookie.isSecure());
    soup_cookie_set_http_only(made, cookie.isHttpOnly());
    return made;
}

std::optional<net::Cookie> fromEngine(SoupCookie* cookie) {
    std::optional<double> expiresAt;
    if (GDateTime* expires = soup_cookie_get_expires(cookie)) expiresAt = static_cast<double>(g_date_time_to_unix(expires));
    return net::Cookie::create(soup_cookie_get_name(cookie), soup_cookie_get_value(cookie), soup_cookie_get_domain(cookie),
                               soup_cookie_get_path(cookie), expiresAt, soup_cookie_get_secure(cookie), !expiresAt,
                               soup_cookie_get_http_only(cookie));
}

}  // namespace

void EngineCookies::copyFromStore(const std::string& url) {
    const auto parsed = net::Url::parse(url);
    if (!parsed) return;
    const auto cookies = net::CookieStore::shared().cookiesForUrl(*parsed);
    if (cookies.empty()) return;
    auto waiting = std::make_shared<size_t>(cookies.size());
    for (const auto& cookie : cookies) {
        SoupCookie* made = toEngine(cookie);
        webkit_cookie_manager_add_cookie(
            manager(), made, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::shared_ptr<size_t>> owned(static_cast<std::shared_ptr<size_t>*>(data));
                webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
                --**owned;
            },
            new std::shared_ptr<size_t>(waiting));
        soup_cookie_free(made);
    }
    MainContextSource::pumpUntil([&] { return *waiting == 0; }, MainContextSource::answerTimeLimit());
}

void EngineCookies::copyToStore(const std::string& url) {
    if (!net::Url::parse(url)) return;
    webkit_cookie_manager_get_cookies(
        manager(), url.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            for (GList* item = cookies; item; item = item->next) {
                if (auto cookie = fromEngine(static_cast<SoupCookie*>(item->data))) net::CookieStore::shared().setCookie(*cookie);
            }
            g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        },
        nullptr);
}

}  // namespace web
