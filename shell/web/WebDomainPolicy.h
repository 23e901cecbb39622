#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which web pages the app trusts, from the "web" settings: the bridge answers only documents on the
// allow-list "web.bridgeOrigins", and the session cookies go only to the maker's registered domain
// "web.makerDomain" and the hosts under it. Hosts are compared by whole labels, never as substrings.
class WebDomainPolicy {
public:
    // `host` is `domain` or a host under it ("a.example.com" is under "example.com",
    // "badexample.com" is not). Case is ignored; an empty host or domain never matches.
    static bool domainMatches(std::string_view host, std::string_view domain);
    // The document at `url` may use the bridge: its scheme, host and port are those of an entry of
    // the allow-list ("https://m.example.com", "http://127.0.0.1:8080"), where a host written
    // "*.example.com" covers example.com and the hosts under it. A port left out is the scheme's own.
    static bool isBridgeURL(const std::string& url);
    // The allow-list's entries as written.
    static std::vector<std::string> bridgeOrigins();
    // `host` belongs to the maker's registered domain.
    static bool isMakerHost(std::string_view host);
};
