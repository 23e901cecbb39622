#include "platform/net/CookieStore.h"

#include <algorithm>

namespace net {

CookieStore& CookieStore::shared() {
    static CookieStore store;
    return store;
}

void CookieStore::setCookie(const Cookie& cookie) {
    std::lock_guard lock(mutex_);
    const double now = Cookie::wallNow();
    auto existing = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& c) { return c.sameIdentity(cookie); });
    if (cookie.isExpired(now)) {
        if (existing != cookies_.end()) cookies_.erase(existing);
    } else if (existing != cookies_.end()) {
        *existing = cookie;
    } else {
        cookies_.push_back(cookie);
    }
}

void CookieStore::setCookies(const std::vector<Cookie>& cookies) {
    for (const auto& cookie : cookies) setCookie(cookie);
}

void CookieStore::deleteCookie(const Cookie& cookie) {
    std::lock_guard lock(mutex_);
    std::erase_if(cookies_, [&](const Cookie& c) { return c.sameIdentity(cookie); });
}

void CookieStore::clear() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
}

std::vector<Cookie> CookieStore::cookies() const {
    std::lock_guard lock(mutex_);
    const double now = Cookie::wallNow();
    std::vector<Cookie> out;
    std::copy_if(cookies_.begin(), cookies_.end(), std::back_inserter(out), [&](const Cookie& c) { return !c.isExpired(now); });
    return out;
}

std::vector<Cookie> CookieStore::cookiesForUrl(const Url& url) const {
    std::lock_guard lock(mutex_);
    return matching(cookies_, url);
}

std::vector<Cookie> CookieStore::matching(const std::vector<Cookie>& cookies, const Url& url) {
    const double now = Cookie::wallNow();
    std::vector<Cookie> out;
    std::copy_if(cookies.begin(), cookies.end(), std::back_inserter(out), [&](const Cookie& c) { return c.matches(url, now); });
    std::stable_sort(out.begin(), out.end(), [](const Cookie& a, const Cookie& b) { return a.path().size() > b.path().size(); });
    return out;
}

std::vector<Cookie> CookieStore::cookiesFromHeaders(const HttpHeaders& headers, const Url& url) {
    const double now = Cookie::wallNow();
    std::vector<Cookie> out;
    for (const auto& field : headers.values("Set-Cookie")) {
        if (auto cookie = Cookie::fromSetCookie(field, url, now)) out.push_back(std::move(*cookie));
    }
    return out;
}

std::optional<std::string> CookieStore::cookieHeader(const std::vector<Cookie>& cookies) {
    if (cookies.empty()) return std::nullopt;
    std::string header;
    for (const auto& cookie : cookies) {
        if (!header.empty()) header += "; ";
        header += cookie.name() + "=" + cookie.value();
    }
    return header;
}

}  // namespace net
