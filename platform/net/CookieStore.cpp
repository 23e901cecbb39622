/*
 * Keeps the process's cookies in one vector guarded by a mutex, each with its site and a use
 * counter. setCookie adds, replaces or removes by identity and, after an addition, evicts at most
 * one cookie per exceeded limit. cookiesForUrl stamps each cookie it returns with a fresh count,
 * so "least recently used" means least recently set or sent. The static helpers touch no stored
 * state.
 */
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
    // Identity is name, domain and path, and every store goes through here, so at most one kept
    // cookie matches.
    auto existing = std::find_if(cookies_.begin(), cookies_.end(), [&](const Kept& k) { return k.cookie.sameIdentity(cookie); });
    if (cookie.isExpired(now)) {
        if (existing != cookies_.end()) cookies_.erase(existing);
    } else if (existing != cookies_.end()) {
        existing->cookie = cookie;
        existing->lastUsed = ++uses_;
    } else {
        // The site is worked out once and kept, so eviction compares stored strings. The new
        // cookie holds the highest count, so eviction never picks it while another candidate
        // exists.
        cookies_.push_back(Kept{cookie, cookie.site(), ++uses_});
        evictOverLimits(cookies_.back().site, now);
    }
}

void CookieStore::evictOverLimits(const std::string& site, double now) {
    const auto ofSite = [&](const Kept& k) { return k.site == site; };
    // Only one cookie is added per call, so removing one per exceeded limit brings each count back
    // to its bound.
    if (static_cast<std::size_t>(std::count_if(cookies_.begin(), cookies_.end(), ofSite)) > kMaxCookiesPerSite) {
        evictOne(ofSite, now);
    }
    if (cookies_.size() > kMaxCookies) evictOne([](const Kept&) { return true; }, now);
}

template <typename Filter>
void CookieStore::evictOne(Filter among, double now) {
    auto victim = cookies_.end();
    for (auto it = cookies_.begin(); it != cookies_.end(); ++it) {
        if (!among(*it)) continue;
        // The first expired candidate is taken at once, whatever its age.
        if (it->cookie.isExpired(now)) {
            victim = it;
            break;
        }
        // Otherwise the smallest counter wins. The comparison is strict, so on a tie the
        // earlier-stored cookie is chosen.
        if (victim == cookies_.end() || it->lastUsed < victim->lastUsed) victim = it;
    }
    if (victim != cookies_.end()) cookies_.erase(victim);
}

void CookieStore::setCookies(const std::vector<Cookie>& cookies) {
    for (const auto& cookie : cookies) setCookie(cookie);
}

void CookieStore::deleteCookie(const Cookie& cookie) {
    std::lock_guard lock(mutex_);
    std::erase_if(cookies_, [&](const Kept& k) { return k.cookie.sameIdentity(cookie); });
}

void CookieStore::clear() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
}

std::vector<Cookie> CookieStore::cookies() const {
    std::lock_guard lock(mutex_);
    const double now = Cookie::wallNow();
    std::vector<Cookie> out;
    for (const auto& kept : cookies_) {
        // Expired cookies are only hidden here; they stay stored until they are replaced, deleted
        // or evicted.
        if (!kept.cookie.isExpired(now)) out.push_back(kept.cookie);
    }
    return out;
}

std::vector<Cookie> CookieStore::cookiesForUrl(const Url& url) {
    std::lock_guard lock(mutex_);
    const double now = Cookie::wallNow();
    std::vector<Cookie> out;
    for (auto& kept : cookies_) {
        if (!kept.cookie.matches(url, now)) continue;
        // Sending counts as a use, which keeps cookies in use from being evicted first.
        kept.lastUsed = ++uses_;
        out.push_back(kept.cookie);
    }
    sortForSending(out);
    return out;
}

std::vector<Cookie> CookieStore::matching(const std::vector<Cookie>& cookies, const Url& url) {
    const double now = Cookie::wallNow();
    std::vector<Cookie> out;
    // Nothing is stamped, because the list belongs to the caller and not to the store.
    std::copy_if(cookies.begin(), cookies.end(), std::back_inserter(out), [&](const Cookie& c) { return c.matches(url, now); });
    sortForSending(out);
    return out;
}

void CookieStore::sortForSending(std::vector<Cookie>& cookies) {
    // The sort is stable, so cookies whose paths have the same length keep their stored order:
    // "/a/b", "/", "/c" go out as "/a/b", "/c", "/".
    std::stable_sort(cookies.begin(), cookies.end(), [](const Cookie& a, const Cookie& b) { return a.path().size() > b.path().size(); });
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
