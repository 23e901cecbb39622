/*
 * Reads the four paging counts through `countOf`, which maps a missing key to 0 and converts
 * present values with `DataParseUtil::getDataAsInt`, so numeric text also counts.
 */
#include "common/net/PageInfo.h"

#include "common/net/DataParseUtil.h"

namespace {

std::int32_t countOf(const core::Value& page, const char* key) {
    const core::Value* entry = core::member(page, key);
    return entry == nullptr ? 0 : DataParseUtil::getDataAsInt(*entry);
}

}  // namespace

bool PageInfo::parseData(const core::Value& data) {
    if (!data.is_object()) return false;
    totalCount = countOf(data, "iTotalRowCount");
    totalPage = countOf(data, "iTotalPageCount");
    pageSize = countOf(data, "iPageRowCount");
    currentPage = countOf(data, "iRequestPageNum");
    return true;
}
