#pragma once

#include <optional>
#include <string>

#include "platform/core/Value.h"

// The address a web pay channel opens: the created order's "payUrl" with its "paymentParams" as the
// query.
class WebPayQuery {
public:
    WebPayQuery() = delete;

    // "key=value" pairs joined by "&", in the order the object keeps its members. Keys and values are
    // UTF-8 with every byte escaped but ASCII letters, digits, "-", "." and "_", so that no member can
    // add, cut or end a pair. A text value goes as it is, any other value as its description (a
    // number in decimal, null as nothing). Empty for anything that is no object.
    static std::string buildPostString(const core::Value& params);

    // `payUrl`, then "?" ("&" when it already has a query) and the pairs, ahead of its fragment when
    // it has one; `payUrl` alone when there are none. Nothing when `payUrl` is no http or https address: the page is a payment page, and
    // an address from a reply must not open local files or run script.
    static std::optional<std::string> getOrderPaymentUrl(const std::string& payUrl, const core::Value& params);
};
