#include "shell/web/WebURLParseUtil.h"

#include <algorithm>
#include <regex>

#include "platform/core/Text.h"
#include "platform/web/URL.h"

std::optional<std::string> WebURLParseUtil::GetUrlDomainName(const std::optional<std::string>& address) {
    if (!address) return std::nullopt;
    const auto url = web::URL::parse(*address);
    if (!url || url->host.empty()) return address;
    // The parsed host is lower case; the address keeps the case it was written in.
    const auto found = std::search(address->begin(), address->end(), url->host.begin(), url->host.end(),
                                   [](char a, char b) { return core::asciiLower(a) == b; });
    if (found == address->end()) return address;
    return std::string(address->begin(), found + static_cast<std::ptrdiff_t>(url->host.size()));
}

std::string WebURLParseUtil::getParam(const std::string& name, const std::string& urlString) {
    // The name is matched as the text it is, never as a pattern.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    const std::string quoted = std::regex_replace(name, special, R"(\$&)");
    const std::regex pattern("(^|&|\\?)+" + quoted + "=+([^&]*)(&|$)", std::regex::icase);
    std::smatch match;
    if (!std::regex_search(urlString, match, pattern)) return "";
    return match[2].str();
}
