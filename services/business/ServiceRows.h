#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

// Section key ("A", "B", "C") -> the service rows of that section, in their order. Sections come in
// key order.
using ServiceSections = std::map<std::string, std::vector<core::Value>>;

// The services tab's built-in rows and the copy of them a subscriber sees. A row (`ServiceItem`) is
// an object of texts: "IMAGE", "NAME", "DESC", "MNeedLogin" and one action, "LINK" (a full page
// address) or "METHOD" (a row action of the tab).
class ServiceRows {
public:
    enum class Segment { queries, processes };

    // The segment's rows for the card: every page address on `baseURL`, the card type (percent-
    // escaped, so that it stays one path segment) filled into the page that names it, and every row
    // whose page `switches` turns off ("0") left out. A section that loses all its rows stays, empty.
    // The built-in table itself never changes.
    static ServiceSections forCard(Segment segment, const std::string& baseURL, const std::optional<std::string>& cardType,
                                   const std::map<std::string, std::string>& switches);

    // The full address of an operator page: `path` (no leading "/") on the platform's base URL.
    static std::string pageAddress(const std::string& baseURL, const std::string& path);
};
