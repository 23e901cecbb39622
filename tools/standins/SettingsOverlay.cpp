#include "tools/standins/SettingsOverlay.h"

#include <string>

#include "platform/net/Url.h"

namespace standins {
namespace {

// Settings that hold a domain or host names rather than an address.
constexpr const char* kDomainSettings[][2] = {
    {"web", "makerDomain"},
    {"requestLayer", "makerCookieDomain"},
};
// Lists of origins (scheme, host and port) that the app trusts.
constexpr const char* kOriginListSettings[][2] = {
    {"web", "bridgeOrigins"},
};
// Prefixes the app tells addresses apart by: moved to a path of their own, so that the stand-ins'
// other addresses do not start with them (every page would count as the app store's).
constexpr const char* kPrefixSettings[][3] = {
    {"appStore", "webPrefix", "/app-store/"},
};

// "scheme://host[:port]", as the app's origin lists write an origin.
std::string originOf(const net::Url& url) {
    std::string origin = url.scheme() + "://" + url.host();
    if (url.hasExplicitPort()) origin += ":" + std::to_string(url.port());
    return origin;
}

// The overlay of one object: its addresses moved, its sub-objects walked; nothing else.
core::Value movedAddresses(const core::Value& object, const net::Url& origin) {
    core::Value overlay = core::Value::object();
    for (const auto& [key, value] : object.items()) {
        if (value.is_object()) {
            core::Value inner = movedAddresses(value, origin);
            if (!inner.empty()) overlay[key] = std::move(inner);
        } else if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            const auto address = net::Url::parse(text);
            if (!address || (address->scheme() != "http" && address->scheme() != "https")) continue;
            // Whatever follows the host and port stays as written ("/" or nothing, path, query).
            const std::size_t authority = text.find("://") + 3;
            const std::size_t rest = text.find_first_of("/?#", authority);
            overlay[key] = origin.text() + (rest == std::string::npos ? "" : text.substr(rest));
        }
    }
    return overlay;
}

}  // namespace

core::Value settingsOverlay(const core::Value& appSettings, const std::string& origin) {
    const auto originUrl = net::Url::parse(origin);
    if (!originUrl) return core::Value::object();
    core::Value overlay = movedAddresses(appSettings, *originUrl);
    for (const auto& [group, key] : kDomainSettings) {
        const core::Value* section = core::member(appSettings, group);
        if (section && core::member(*section, key)) overlay[group][key] = originUrl->host();
    }
    for (const auto& [group, key, path] : kPrefixSettings) {
        const core::Value* section = core::member(appSettings, group);
        if (section && core::member(*section, key)) overlay[group][key] = originUrl->text() + path;
    }
    for (const auto& [group, key] : kOriginListSettings) {
        const core::Value* section = core::member(appSettings, group);
        if (section && core::member(*section, key)) overlay[group][key] = core::Value::array({originOf(*originUrl)});
    }
    return overlay;
}

}  // namespace standins
