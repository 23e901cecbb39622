#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Date.h"
#include "platform/core/Value.h"
#include "platform/net/Cookie.h"

// Makes cookie objects and reads values out of cookie lists.
class HttpCookieWrapper {
public:
    // An entry of a cookie list as callers hand it over: a cookie, or some other value that stands
    // at the position of a name.
    using CookieEntry = std::variant<net::Cookie, core::Value>;

    // A cookie with these properties, not secure and discarded at the end of the session; the expiry
    // only when there is a date. Nothing when the properties are unusable.
    static std::optional<net::Cookie> init(const std::string& value, const std::string& name, const std::string& domain,
                                           const std::string& path, const std::optional<core::Date>& expire);
    // The same for the maker's cookie domain (a setting), path "/" and an expiry an hour from now.
    static std::optional<net::Cookie> init(const std::string& value, const std::string& name);

    // One value per name, in the order of the names: the value of the last cookie of that name; for
    // an entry that is no cookie, the entry itself under the name at its position; else "".
    static std::vector<core::Value> getValues(const std::vector<std::string>& names,
                                              const std::vector<CookieEntry>& cookies);
    static std::vector<core::Value> getValues(const std::vector<std::string>& names,
                                              const std::vector<net::Cookie>& cookies);
    // The first of getValues for the one name.
    static core::Value getValue(const std::string& name, const std::vector<CookieEntry>& cookies);
    static core::Value getValue(const std::string& name, const std::vector<net::Cookie>& cookies);
};
