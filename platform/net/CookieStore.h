#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Cookie.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/Url.h"

namespace net {

// The process-wide cookie jar that requests read and fill. Safe from any thread: the network thread
// stores what replies set while the main thread reads.
class CookieStore {
public:
    static CookieStore& shared();

    CookieStore() = default;
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Adds the cookie or replaces the one with the same name, domain and path; an expired cookie
    // removes that one instead.
    void setCookie(const Cookie& cookie);
    void setCookies(const std::vector<Cookie>& cookies);
    void deleteCookie(const Cookie& cookie);
    void clear();

    // Every cookie that has not expired, in the order first stored.
    std::vector<Cookie> cookies() const;
    // The cookies a request to `url` carries, longest path first.
    std::vector<Cookie> cookiesForUrl(const Url& url) const;

    // The cookies of every Set-Cookie field of a reply to `url` (fields that can't be used are skipped).
    static std::vector<Cookie> cookiesFromHeaders(const HttpHeaders& headers, const Url& url);
    // "name=value; name2=value2" for these cookies, or nothing when there are none.
    static std::optional<std::string> cookieHeader(const std::vector<Cookie>& cookies);
    // The cookies of `cookies` that a request to `url` carries now, longest path first.
    static std::vector<Cookie> matching(const std::vector<Cookie>& cookies, const Url& url);

private:
    mutable std::mutex mutex_;
    std::vector<Cookie> cookies_;
};

}  // namespace net
