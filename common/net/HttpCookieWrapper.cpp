/*
 * Builds session cookies and reads values from cookie lists. The two-argument `init` fills in the
 * domain from a setting, the path "/" and an expiry one hour after the cookie clock's current wall
 * time, then delegates to the full form. `getValues` walks the entries in order, so a later cookie
 * of the same name overwrites an earlier one. The single-name and plain-cookie forms all funnel
 * into the entry-list `getValues`.
 */
#include "common/net/HttpCookieWrapper.h"

#include "platform/core/Settings.h"

namespace {

// Seconds added to `net::Cookie::wallNow()` for the default expiry.
constexpr double kMakerCookieLifetime = 3600.0;

}  // namespace

std::optional<net::Cookie> HttpCookieWrapper::init(const std::string& value, const std::string& name,
                                                   const std::string& domain, const std::string& path,
                                                   const std::optional<core::Date>& expire) {
    std::optional<double> expiresAt;
    // The expiry is handed over as seconds since 1970; without a date the cookie gets no expiry.
    if (expire) expiresAt = expire->timeIntervalSince1970();
    // `init` takes the value first, but `net::Cookie::create` takes the name first.
    return net::Cookie::create(name, value, domain, path, expiresAt, /*secure=*/false, /*discard=*/true);
}

std::optional<net::Cookie> HttpCookieWrapper::init(const std::string& value, const std::string& name) {
    const auto expire = core::Date::dateWithTimeIntervalSince1970(net::Cookie::wallNow() + kMakerCookieLifetime);
    return init(value, name, core::Settings::shared().text("requestLayer.makerCookieDomain"), "/", expire);
}

std::vector<core::Value> HttpCookieWrapper::getValues(const std::vector<std::string>& names,
                                                      const std::vector<CookieEntry>& cookies) {
    // Each name starts as "", which is what stays when no entry matches.
    std::vector<core::Value> values(names.size(), core::Value(""));
    for (std::size_t position = 0; position < cookies.size(); ++position) {
        if (const auto* cookie = std::get_if<net::Cookie>(&cookies[position])) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                // Every slot with this name is set, and a later cookie of the name overwrites it.
                // For example, names {"a","b"} with entries [cookie a=1, value 7, cookie a=2] give
                // {"2", 7}.
                if (names[i] == cookie->name()) values[i] = cookie->value();
            }
        } else if (position < names.size()) {
            // Every slot of that name takes the entry, as a dictionary keyed by name would.
            const core::Value& entry = std::get<core::Value>(cookies[position]);
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == names[position]) values[i] = entry;
            }
        }
    }
    return values;
}

std::vector<core::Value> HttpCookieWrapper::getValues(const std::vector<std::string>& names,
                                                      const std::vector<net::Cookie>& cookies) {
    // Each cookie becomes a cookie entry, so no non-cookie branch ever applies here.
    return getValues(names, std::vector<CookieEntry>(cookies.begin(), cookies.end()));
}

core::Value HttpCookieWrapper::getValue(const std::string& name, const std::vector<CookieEntry>& cookies) {
    // One name yields exactly one value, so `front` always has an element.
    return getValues({name}, cookies).front();
}

core::Value HttpCookieWrapper::getValue(const std::string& name, const std::vector<net::Cookie>& cookies) {
    return getValues({name}, cookies).front();
}
