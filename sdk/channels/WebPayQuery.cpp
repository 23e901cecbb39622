/*
 * Turns an order's parameter object into an escaped query and adds it to a pay address that has
 * been checked to be http or https, keeping any fragment at the end.
 */
#include "sdk/channels/WebPayQuery.h"

#include "platform/net/Url.h"

std::string WebPayQuery::buildPostString(const core::Value& params) {
    std::string query;
    if (!params.is_object()) return query;
    for (const auto& [key, value] : params.items()) {
        if (!query.empty()) query += '&';
        net::appendPercentEscaped(query, key, net::Escaping::strict);
        query += '=';
        // Strings go in without quotes, and null becomes an empty value, so {"a":null} gives "a=".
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
    // The pairs go before the fragment, which would swallow them, and the fragment is kept.
    const auto hash = payUrl.find('#');
    const std::string fragment = hash == std::string::npos ? "" : payUrl.substr(hash);
    return payUrl.substr(0, hash) + (url->query() ? "&" : "?") + query + fragment;
}
