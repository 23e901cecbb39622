#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/Url.h"

namespace net {

// One cookie. Times are wall-clock seconds since 1970.
//
// Domain: a domain that starts with "." is a domain cookie, sent to that domain and every host under
// it; any other domain is host-only, sent to that exact host. Matching is by whole labels, never by
// substring: ".example.com" matches "a.example.com" but not "badexample.com". A domain cookie is
// never for a public suffix (".com", ".co.uk", ".github.io"), which would reach every site under it.
class Cookie {
public:
    // Nothing when a property is unusable: an empty name or one with blanks, ";", "=" or control
    // characters; a value with ";", control characters or line breaks; name and value together
    // longer than 4,096 bytes (as browsers refuse them); an empty domain or one with blanks, ";" or
    // "/"; a domain cookie for a public suffix; a path that does not start with "/".
    static std::optional<Cookie> create(std::string name, std::string value, std::string domain, std::string path = "/",
                                        std::optional<double> expiresAt = std::nullopt, bool secure = false,
                                        bool discard = false, bool httpOnly = false);

    // One Set-Cookie field of a reply to `url`, read as browsers read it; nothing when the field is
    // unusable or names a domain that `url`'s host does not belong to or that is a public suffix.
    // A host that is itself a public suffix naming its own domain gets a host-only cookie.
    static std::optional<Cookie> fromSetCookie(std::string_view field, const Url& url, double now);

    // Wall-clock now, in seconds since 1970.
    static double wallNow();

    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }
    const std::string& domain() const { return domain_; }
    const std::string& path() const { return path_; }
    const std::optional<double>& expiresAt() const { return expiresAt_; }
    bool isSecure() const { return secure_; }
    bool isHttpOnly() const { return httpOnly_; }
    // Kept only for this run of the app: marked discard, or without an expiry.
    bool isSessionOnly() const { return discard_ || !expiresAt_; }
    bool isHostOnly() const { return !domain_.starts_with("."); }
    // The site the cookie belongs to, which the store's limits count by: the registrable domain of
    // its domain ("maker.com" for ".a.maker.com"), or the address itself for an IP address.
    std::string site() const;

    bool isExpired(double now) const { return expiresAt_ && *expiresAt_ <= now; }
    bool matchesDomain(std::string_view host) const;
    bool matchesPath(std::string_view requestPath) const;
    // Whether a request to `url` at `now` carries this cookie.
    bool matches(const Url& url, double now) const;

    // Same name, domain and path: the newer one replaces the older.
    bool sameIdentity(const Cookie& other) const;

    bool operator==(const Cookie&) const = default;

private:
    Cookie() = default;

    std::string name_;
    std::string value_;
    std::string domain_;
    std::string path_ = "/";
    std::optional<double> expiresAt_;
    bool secure_ = false;
    bool discard_ = false;
    bool httpOnly_ = false;
};

}  // namespace net
