#pragma once

#include <cstddef>
#include <cstdint>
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
//
// It keeps what browsers keep: at most 50 cookies per site (see `Cookie::site`) and 3,000 in all.
// Past either, expired cookies go first, then the least recently used (set or sent).
class CookieStore {
public:
    static constexpr std::size_t kMaxCookiesPerSite = 50;
    static constexpr std::size_t kMaxCookies = 3000;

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
    // The cookies a request to `url` carries, longest path first. They count as used.
    std::vector<Cookie> cookiesForUrl(const Url& url);

    // The cookies of every Set-Cookie field of a reply to `url` (fields that can't be used are skipped).
    static std::vector<Cookie> cookiesFromHeaders(const HttpHeaders& headers, const Url& url);
    // "name=value; name2=value2" for these cookies, or nothing when there are none.
    static std::optional<std::string> cookieHeader(const std::vector<Cookie>& cookies);
    // The cookies of `cookies` that a request to `url` carries now, longest path first.
    static std::vector<Cookie> matching(const std::vector<Cookie>& cookies, const Url& url);

private:
    struct Kept {
        Cookie cookie;
        std::string site;
        std::uint64_t lastUsed = 0;
    };

    // Longest path first, as a request sends them.
    static void sortForSending(std::vector<Cookie>& cookies);
    // Drops cookies past the limits; `site` is the site that just gained one.
    void evictOverLimits(const std::string& site, double now);
    // Removes the expired, else the least recently used, of the kept cookies that `among` picks.
    template <typename Filter>
    void evictOne(Filter among, double now);

    mutable std::mutex mutex_;
    std::vector<Kept> cookies_;
    std::uint64_t uses_ = 0;
};

}  // namespace net
