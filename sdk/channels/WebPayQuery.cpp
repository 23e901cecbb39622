#include "sdk/channels/WebPayQuery.h"

#include "platform/net/Url.h"

std::string WebPayQuery::buildPostString(const core::Value& params) {
    std::string query;
    if (!params.is_object()) return query;
    for (const auto& [key, value] : params.items()) {
        if (!query.empty()) query += '&';
        net::appendPercentEscaped(query, key, net::Escaping::strict);
        query += '=';
        const std::string text = value.is_string() ? value.get<std::string>() : value.is_null() ? "" : core::description(value);
        net::appendPercentEscaped(query, text, net::Escaping::strict);
    }
    return query;
}

std::optional<std::string> WebPayQuery::getOrderPaymentUrl(const std::string& payUrl, const core::Value& params) {
    const auto url = net::Url::parse(payUrl);
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return std::nullopt;
    const std::string query = buildPostString(params);
    if (query.empty()) return payUrl;
    // A fragment would swallow a query written after it.
    std::string base = payUrl.substr(0, payUrl.find('#'));
    return base + (url->query() ? "&" : "?") + query;
}
