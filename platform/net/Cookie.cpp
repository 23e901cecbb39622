/*
 * Models one HTTP cookie and the rules for storing and sending it. fromSetCookie splits a
 * Set-Cookie field into the name-value pair and attributes, works out the domain and path from the
 * request URL, and passes everything to create, which checks every field. Domain cookies carry a
 * leading dot and host-only cookies carry none; site, matchesDomain and matches read that
 * difference when deciding where a cookie belongs and which requests get it.
 */
#include "platform/net/Cookie.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/core/Date.h"
#include "platform/core/Text.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/PublicSuffix.h"

namespace net {
namespace {

// Strips only spaces and tabs, the blanks a header field may carry.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

bool isIpAddress(std::string_view host) {
    if (host.find(':') != std::string_view::npos) return true;
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
    });
}

// The folder of the request's path: the path a reply's cookie gets when it names none.
std::string defaultPath(const std::string& requestPath) {
    // Examples: "/a/b/c" gives "/a/b", "/a" gives "/", and an empty or relative path gives "/".
    if (requestPath.empty() || requestPath[0] != '/') return "/";
    const std::size_t last = requestPath.rfind('/');
    if (last == 0) return "/";
    return requestPath.substr(0, last);
}

// What browsers keep of one cookie at most: its name and value together.
constexpr std::size_t kMaxCookieBytes = 4096;

}  // namespace

double Cookie::wallNow() { return core::Date::now().timeIntervalSince1970(); }

std::optional<Cookie> Cookie::create(std::string name, std::string value, std::string domain, std::string path,
                                     std::optional<double> expiresAt, bool secure, bool discard, bool httpOnly) {
    // A name must not be empty and must not contain blanks, separators or control bytes.
    if (name.empty() || hasControl(name) || name.find_first_of(" \t;=,") != std::string::npos) return std::nullopt;
    if (hasControl(value) || value.find(';') != std::string::npos) return std::nullopt;
    // The limit covers name and value together: a 4,000-byte name leaves 96 bytes for the value.
    if (name.size() + value.size() > kMaxCookieBytes) return std::nullopt;
    // Lower-cased first, so the domain comparisons below and in matchesDomain ignore case.
    domain = core::asciiLowercased(domain);
    if (domain.empty() || domain == "." || hasControl(domain) || domain.find_first_of(" \t;/") != std::string::npos) {
        return std::nullopt;
    }
    // A leading dot over a public suffix, such as ".com", would reach every site under it, so it
    // is refused.
    if (domain.starts_with(".") && PublicSuffix::isPublicSuffix(std::string_view(domain).substr(1))) return std::nullopt;
    if (path.empty() || path[0] != '/' || hasControl(path) || path.find(';') != std::string::npos) return std::nullopt;
    Cookie cookie;
    cookie.name_ = std::move(name);
    cookie.value_ = std::move(value);
    cookie.domain_ = std::move(domain);
    cookie.path_ = std::move(path);
    cookie.expiresAt_ = expiresAt;
    cookie.secure_ = secure;
    cookie.discard_ = discard;
    cookie.httpOnly_ = httpOnly;
    return cookie;
}

std::optional<Cookie> Cookie::fromSetCookie(std::string_view field, const Url& url, double now) {
    std::vector<std::string_view> parts;
    // Using <= keeps the piece after a trailing semicolon, so "a=b;" gives "a=b" and an empty
    // part, and even an empty field yields one part for front().
    for (std::size_t start = 0; start <= field.size();) {
        std::size_t end = field.find(';', start);
        if (end == std::string_view::npos) end = field.size();
        parts.push_back(trim(field.substr(start, end - start)));
        start = end + 1;
    }
    const std::string_view pair = parts.front();
    const std::size_t equals = pair.find('=');
    // A pair without '=' is not a cookie; "=x" passes here with an empty name, which create then
    // refuses.
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string name(trim(pair.substr(0, equals)));
    std::string value(trim(pair.substr(equals + 1)));

    std::optional<double> expires;
    std::optional<double> maxAge;
    std::optional<std::string> domainAttribute;
    // The path defaults to the request's folder and is replaced only by a Path attribute that
    // starts with '/'.
    std::string path = defaultPath(url.path());
    bool secure = false;
    bool httpOnly = false;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const std::size_t eq = part.find('=');
        // Attribute names ignore case; an unknown one, or an empty one from a stray semicolon,
        // matches no branch.
        const std::string key = core::asciiLowercased(trim(part.substr(0, eq)));
        const std::string attribute(eq == std::string_view::npos ? std::string_view() : trim(part.substr(eq + 1)));
        if (key == "expires") {
            const CurlLibrary* curl = CurlLibrary::shared();
            // Without the curl library the date cannot be read, so Expires is ignored, just as it
            // is for a date curl cannot parse.
            const time_t when = curl != nullptr ? curl->getdate(attribute.c_str(), nullptr) : -1;
            if (when != -1) expires = static_cast<double>(when);
        } else if (key == "max-age") {
            char* end = nullptr;
            const long long seconds = std::strtoll(attribute.c_str(), &end, 10);
            // Only a whole decimal number counts; "60s" or an empty value leaves Max-Age unset.
            if (!attribute.empty() && end != nullptr && *end == '\0') {
                // Zero or a negative age gives time 0, the start of the epoch, instead of a time
                // after now; 60 at now 1000 gives 1060.
                maxAge = seconds <= 0 ? 0.0 : now + static_cast<double>(seconds);
            }
        } else if (key == "domain") {
            std::string domain = core::asciiLowercased(attribute);
            // A leading dot in the attribute is dropped; the code below adds its own.
            if (domain.starts_with(".")) domain.erase(0, 1);
            // An empty Domain, or one that was only a dot, counts as no Domain at all.
            if (!domain.empty()) domainAttribute = domain;
        } else if (key == "path") {
            if (attribute.starts_with("/")) path = attribute;
        } else if (key == "secure") {
            secure = true;
        } else if (key == "httponly") {
            httpOnly = true;
        }
    }

    const std::string& host = url.host();
    // Without a Domain attribute, the cookie stays host-only, bound to the exact host.
    std::string domain = host;
    if (domainAttribute && *domainAttribute != host) {
        // A reply may only widen a cookie to a domain its own host belongs to, never around an IP
        // address; creating it refuses a public suffix.
        const std::string& wanted = *domainAttribute;
        // Host "a.example.com" may name "example.com" but not "ample.com": the character just
        // before the match must be a dot.
        const bool under = host.size() > wanted.size() && host.ends_with(wanted) && host[host.size() - wanted.size() - 1] == '.';
        if (!under || isIpAddress(host)) return std::nullopt;
        domain = "." + wanted;
    } else if (domainAttribute && !isIpAddress(host) && !PublicSuffix::isPublicSuffix(host)) {
        domain = "." + host;
    }
    // Max-Age wins over Expires when both are given; a cookie from a reply is never marked to
    // discard.
    return create(name, std::move(value), std::move(domain), std::move(path), maxAge ? maxAge : expires, secure, false, httpOnly);
}

std::string Cookie::site() const {
    // The leading dot of a domain cookie is dropped before the lookup.
    const std::string bare = isHostOnly() ? domain_ : domain_.substr(1);
    // An IP address has no registrable domain, so it stands as its own site.
    return isIpAddress(bare) ? bare : PublicSuffix::registrableDomain(bare);
}

bool Cookie::matchesDomain(std::string_view host) const {
    const std::string h = core::asciiLowercased(host);
    // A host-only cookie goes back only to the exact host it came from.
    if (isHostOnly()) return h == domain_;
    const std::string_view bare = std::string_view(domain_).substr(1);
    if (h == bare) return true;
    // An IP-like host matches only the bare domain exactly, never as a subdomain.
    if (isIpAddress(h)) return false;
    // ".example.com" matches "a.example.com" but not "badexample.com".
    return h.size() > bare.size() && h.ends_with(bare) && h[h.size() - bare.size() - 1] == '.';
}

bool Cookie::matchesPath(std::string_view requestPath) const {
    // An empty request path is treated as the root.
    if (requestPath.empty()) requestPath = "/";
    if (requestPath == path_) return true;
    if (!requestPath.starts_with(path_)) return false;
    // Path "/docs" matches "/docs/x" but not "/docsx", while "/docs/" matches anything under it;
    // the index is in range because requestPath is longer than path_ here.
    return path_.ends_with("/") || requestPath[path_.size()] == '/';
}

bool Cookie::matches(const Url& url, double now) const {
    if (isExpired(now)) return false;
    // A Secure cookie is withheld from requests that are not secure.
    if (secure_ && !url.isSecure()) return false;
    return matchesDomain(url.host()) && matchesPath(url.path());
}

bool Cookie::sameIdentity(const Cookie& other) const {
    // Value and expiry are left out, so two cookies with the same name, domain and path have the
    // same identity.
    return name_ == other.name_ && domain_ == other.domain_ && path_ == other.path_;
}

}  // namespace net
