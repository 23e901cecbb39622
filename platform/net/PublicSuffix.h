#pragma once

#include <string>
#include <string_view>

namespace net {

// The public suffix list (the one curl and browsers use): names under which anyone may register
// ("com", "co.uk", "github.io"), so that no site may set a cookie for all of them. Lower-case ASCII
// names; safe from any thread.
class PublicSuffix {
public:
    // Whether the name is a public suffix; an unknown top-level name counts as one.
    static bool isPublicSuffix(std::string_view domain);
    // The shortest name under a public suffix that the host name `domain` belongs to ("maker.com"
    // for "a.b.maker.com"); the name itself when it has none (a public suffix). Not for IP addresses.
    static std::string registrableDomain(std::string_view domain);
};

}  // namespace net
