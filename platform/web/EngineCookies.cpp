#include "platform/web/EngineCookies.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// The cookies the store and the engine have in common, as they were, one per identity: those the
// store handed the engine and those the engine handed the store. The engine hands them back with
// every page it loads; unchanged, they are the store's own and must not bring back what the app
// removed from the store meanwhile. One the store no longer has was removed by the app, and goes
// from the engine too; a cookie a page's script set after its load never reached the store, and the
// engine keeps it.
std::vector<net::Cookie>& inCommon() {
    static std::vector<net::Cookie> cookies;
    return cookies;
}

bool isUnchangedInCommon(const net::Cookie& cookie) {
    const auto& kept = inCommon();
    return std::any_of(kept.begin(), kept.end(),
                       [&](const net::Cookie& c) { return c.sameIdentity(cookie) && c.value() == cookie.value(); });
}

bool wasInCommon(const net::Cookie& cookie) {
    const auto& kept = inCommon();
    return std::any_of(kept.begin(), kept.end(), [&](const net::Cookie& c) { return c.sameIdentity(cookie); });
}

void forget(const net::Cookie& cookie) {
    std::erase_if(inCommon(), [&](const net::Cookie& c) { return c.sameIdentity(cookie); });
}

void noteInCommon(const net::Cookie& cookie) {
    forget(cookie);
    inCommon().push_back(cookie);
}

// One copy into the engine: its address, and how many of the engine's answers it still waits for.
struct Copy {
    net::Url url;
    size_t waiting = 0;
};

// Each answer holds the copy through a pointer of its own, given to the engine with the request.
void answered(gpointer data) {
    std::unique_ptr<std::shared_ptr<Copy>> owned(static_cast<std::shared_ptr<Copy>*>(data));
    --(*owned)->waiting;
}

}  // namespace

void EngineCookies::copyFromStore(const std::string& url) {
    const auto parsed = net::Url::parse(url);
    if (!parsed) return;
    auto copy = std::make_shared<Copy>(Copy{*parsed});
    // What the store no longer has for the address (the app cleared it) goes from the engine too, or
    // the page would still send it. The store is read when the engine answers, so that cookies the
    // engine handed back meanwhile count as the store's.
    ++copy->waiting;
    webkit_cookie_manager_get_cookies(
        manager(), url.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* copy = static_cast<std::shared_ptr<Copy>*>(data);
            GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            for (GList* item = cookies; item; item = item->next) {
                auto* held = static_cast<SoupCookie*>(item->data);
                const auto cookie = fromEngine(held);
                if (!cookie || !wasInCommon(*cookie)) continue;
                const auto stored = net::CookieStore::matching(net::CookieStore::shared().cookies(), (*copy)->url);
                if (std::any_of(stored.begin(), stored.end(), [&](const auto& s) { return s.sameIdentity(*cookie); })) continue;
                forget(*cookie);
                ++(*copy)->waiting;
                webkit_cookie_manager_delete_cookie(
                    WEBKIT_COOKIE_MANAGER(source), held, nullptr,
                    [](GObject* source, GAsyncResult* result, gpointer data) {
                        webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
                        answered(data);
                    },
                    new std::shared_ptr<Copy>(*copy));
            }
            g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            answered(data);
        },
        new std::shared_ptr<Copy>(copy));
    for (const auto& cookie : net::CookieStore::shared().cookiesForUrl(*parsed)) {
        noteInCommon(cookie);
        SoupCookie* made = toEngine(cookie);
        ++copy->waiting;
        webkit_cookie_manager_add_cookie(
            manager(), made, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
                answered(data);
            },
            new std::shared_ptr<Copy>(copy));
        soup_cookie_free(made);
    }
    MainContextSource::pumpUntil([&] { return copy->waiting == 0; }, MainContextSource::answerTimeLimit());
}

void EngineCookies::copyToStore(const std::string& url) {
    if (!net::Url::parse(url)) return;
    webkit_cookie_manager_get_cookies(
        manager(), url.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            for (GList* item = cookies; item; item = item->next) {
                const auto cookie = fromEngine(static_cast<SoupCookie*>(item->data));
                if (!cookie || isUnchangedInCommon(*cookie)) continue;
                net::CookieStore::shared().setCookie(*cookie);
                noteInCommon(*cookie);
            }
            g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        },
        nullptr);
}

}  // namespace web
