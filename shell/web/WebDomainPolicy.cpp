#include "shell/web/WebDomainPolicy.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Settings.h"
#include "platform/web/URL.h"

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace

bool WebDomainPolicy::domainMatches(std::string_view host, std::string_view domain) {
    const std::string h = lower(host);
    const std::string d = lower(domain);
    if (h.empty() || d.empty()) return false;
    return h == d || (h.size() > d.size() && h.ends_with(d) && h[h.size() - d.size() - 1] == '.');
}

bool WebDomainPolicy::isBridgeURL(const std::string& url) {
    const auto parsed = web::URL::parse(url);
    if (!parsed || parsed->host.empty()) return false;
    const auto& entries = core::Settings::shared().value("web.bridgeHosts");
    if (!entries.is_array()) return false;
    return std::any_of(entries.begin(), entries.end(), [&](const core::Value& entry) {
        if (!entry.is_string()) return false;
        const std::string text = entry.get<std::string>();
        if (text.starts_with(".")) return domainMatches(parsed->host, std::string_view(text).substr(1));
        return lower(text) == parsed->host;
    });
}

bool WebDomainPolicy::isMakerHost(std::string_view host) {
    return domainMatches(host, core::Settings::shared().text("web.makerDomain"));
}
