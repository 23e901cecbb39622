/*
 * Decides from the "web" settings which documents may use the bridge and which hosts get session
 * cookies. Host names are compared case-insensitively, by whole labels. A bridge URL must match an
 * allow-list entry in scheme, port and host, with missing ports filled from the scheme. The
 * settings are read again on every call.
 */
#include "shell/web/WebDomainPolicy.h"

#include <algorithm>

#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/web/URL.h"

namespace {

std::string portOf(const web::URL& url) {
    if (!url.port.empty()) return url.port;
    if (url.scheme == "http") return "80";
    if (url.scheme == "https") return "443";
    return {};
}

}  // namespace

bool WebDomainPolicy::domainMatches(std::string_view host, std::string_view domain) {
    const std::string h = core::asciiLowercased(host);
    const std::string d = core::asciiLowercased(domain);
    if (h.empty() || d.empty()) return false;
    // Host "a.example.com" against domain "example.com": 13 > 11, the suffix matches, and the
    // character at index 1 is '.', so it matches; for "badexample.com" that character is 'd'.
    return h == d || (h.size() > d.size() && h.ends_with(d) && h[h.size() - d.size() - 1] == '.');
}

std::vector<std::string> WebDomainPolicy::bridgeOrigins() {
    std::vector<std::string> origins;
    const auto& entries = core::Settings::shared().value("web.bridgeOrigins");
    // A missing or non-array setting yields an empty list, so no document may use the bridge;
    // non-string entries are skipped.
    if (!entries.is_array()) return origins;
    for (const auto& entry : entries) {
        if (entry.is_string()) origins.push_back(entry.get<std::string>());
    }
    return origins;
}

bool WebDomainPolicy::isBridgeURL(const std::string& url) {
    const auto parsed = web::URL::parse(url);
    if (!parsed || parsed->host.empty()) return false;
    const auto origins = bridgeOrigins();
    return std::any_of(origins.begin(), origins.end(), [&](const std::string& origin) {
        const auto entry = web::URL::parse(origin);
        if (!entry || entry->scheme != parsed->scheme || portOf(*entry) != portOf(*parsed)) return false;
        // A "*." entry drops the prefix and uses the label match; any other entry needs the exact
        // host string.
        if (entry->host.starts_with("*.")) return domainMatches(parsed->host, std::string_view(entry->host).substr(2));
        return entry->host == parsed->host;
    });
}

bool WebDomainPolicy::isMakerHost(std::string_view host) {
    // An empty setting matches no host, so then no cookies are stored.
    return domainMatches(host, core::Settings::shared().text("web.makerDomain"));
}
