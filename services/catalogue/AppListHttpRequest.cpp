/*
 * Asks for one page of the store's app list and hands the delegate the apps on sale read from the
 * returned table, or the error.
 */
#include "services/catalogue/AppListHttpRequest.h"

#include <vector>

#include "services/catalogue/StorePlatformHost.h"
#include "services/catalogue/TableRecords.h"

namespace {
constexpr int kPlatformId = 3;
}

void AppListHttpRequest::GetAppListAtPage(std::int32_t page, std::int32_t pageSize) {
    // Page and page size go into the query as given, with no range check; page 2 with size 20 ends
    // in "&currentPage=2&number=20".
    const std::string url = StorePlatformHost::baseURL() +
                            "/store/platform/app/category/list?iPlatformId=" + std::to_string(kPlatformId) +
                            "&currentPage=" + std::to_string(page) + "&number=" + std::to_string(pageSize);
    nocacheRequestWithURLResult(
        url, kTypeGet,
        [this](const std::shared_ptr<DataTable>& table) {
            auto onSale = TableRecords::read<AppBriefInfo>(
                *table, [](const AppBriefInfo& app) { return app.itemSaleStatus >= 1; });
            // The filtered list is moved into the callback and not used after the delegate hears
            // it.
            tellDelegate([&](auto& delegate) { delegate.appListCallback(std::move(onSale), std::nullopt); });
        },
        [this](const std::optional<core::Error>& error) {
            tellDelegate([&](auto& delegate) { delegate.appListCallback(std::nullopt, error); });
        });
}
