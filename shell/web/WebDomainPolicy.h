#pragma once

#include <string>
#include <string_view>

// Which web pages the app trusts, from the "web" settings: the bridge answers only documents on the
// allow-list "web.bridgeHosts", and the session cookies go only to the maker's registered domain
// "web.makerDomain" and the hosts under it. Hosts are compared by whole labels, never as substrings.
class WebDomainPolicy {
public:
    // `host` is `domain` or a host under it ("a.example.com" is under "example.com",
    // "badexample.com" is not). Case is ignored; an empty host or domain never matches.
    static bool domainMatches(std::string_view host, std::string_view domain);
    // The document at `url` may use the bridge: its host is an entry of the allow-list, or lies under
    // an entry written with a leading "." (".example.com" covers example.com and its subdomains).
    static bool isBridgeURL(const std::string& url);
    // `host` belongs to the maker's registered domain.
    static bool isMakerHost(std::string_view host);
};
