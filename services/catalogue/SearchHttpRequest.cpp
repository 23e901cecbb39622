/*
 * Builds the search address from the store host and the strictly escaped keyword, then sends it as
 * a GET. It tells the delegate once: either the parsed apps with no error, or no list with the
 * error.
 */
#include "services/catalogue/SearchHttpRequest.h"

#include <vector>

#include "platform/net/Url.h"
#include "services/catalogue/StorePlatformHost.h"
#include "services/catalogue/TableRecords.h"

void SearchHttpRequest::SearchWithKeyword(const std::string& keyword) {
    const std::string url = StorePlatformHost::baseURL() + "/store/platform/app/keyword/list?sKeyWord=" +
                            net::percentEscape(keyword, net::Escaping::strict);
    nocacheRequestWithURLResult(
        url, kTypeGet,
        [this](const std::shared_ptr<DataTable>& table) {
            // Rows that do not parse are skipped; the rest keep table order.
            auto apps = TableRecords::read<AppBriefInfo>(*table);
            tellDelegate([&](auto& delegate) { delegate.SearchResultCallback(std::move(apps), std::nullopt); });
        },
        [this](const std::optional<core::Error>& error) {
            tellDelegate([&](auto& delegate) { delegate.SearchResultCallback(std::nullopt, error); });
        });
}
