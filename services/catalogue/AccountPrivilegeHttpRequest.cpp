/*
 * Fetches the owned privileges as a data table with a no-cache GET that carries the store user's
 * query pairs, and turns either outcome into the delegate's one callback.
 */
#include "services/catalogue/AccountPrivilegeHttpRequest.h"

#include <vector>

#include "services/catalogue/StorePlatformHost.h"
#include "services/catalogue/StoreUserQuery.h"
#include "services/catalogue/TableRecords.h"

void AccountPrivilegeHttpRequest::GetAccountOwnedPrivilege() {
    // Rebuilt on every call rather than kept from an earlier request.
    _reqGetDict = StoreUserQuery::pairs();
    nocacheRequestWithURLResult(
        StorePlatformHost::baseURL() + "/store/platform/activity/user/integralwall/privileges", kTypeGet,
        [this](const std::shared_ptr<DataTable>& table) {
            // The whole list is read before the delegate is told, so it is moved in once.
            auto privileges = TableRecords::read<AccountOwnedPrivilege>(*table);
            tellDelegate(
                [&](auto& delegate) { delegate.AccountOwnedPrivilegesCallback(std::move(privileges), std::nullopt); });
        },
        [this](const std::optional<core::Error>& error) {
            tellDelegate([&](auto& delegate) { delegate.AccountOwnedPrivilegesCallback(std::nullopt, error); });
        });
}
