#pragma once

#include <cstdint>

#include "common/net/HttpClientObject.h"
#include "platform/core/Value.h"

// The paging block of a paged table ("page" in a table reply).
class PageInfo : public HttpClientObject {
public:
    std::int32_t totalCount = 0;   // rows over all pages
    std::int32_t totalPage = 0;    // number of pages
    std::int32_t pageSize = 0;     // rows per page
    std::int32_t currentPage = 0;  // the page this reply holds

    // Reads the four counts from a dictionary (a missing or unreadable count is 0); anything but a
    // dictionary is refused and leaves the counts as they were.
    bool parseData(const core::Value& data) override;
};
