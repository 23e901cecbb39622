#include "services/catalogue/AccountPrivilegeHttpRequest.h"

#include <vector>

#include "services/catalogue/StorePlatformHost.h"
#include "services/catalogue/StoreUserQuery.h"
#include "services/catalogue/TableRecords.h"

int AccountPrivilegeHttpRequest::priority() const { return 4; }

void AccountPrivilegeHttpRequest::GetAccountOwnedPrivilege() {
    _reqGetDict = StoreUserQuery::pairs();
    nocacheRequestWithURLResult(
        StorePlatformHost::baseURL() + "/store/platform/activity/user/integralwall/privileges", kTypeGet,
        [this](const std::shared_ptr<DataTable>& table) {
            auto privileges = TableRecords::read<AccountOwnedPrivilege>(*table);
            if (auto delegate = delegate_.lock()) delegate->AccountOwnedPrivilegesCallback(std::move(privileges), std::nullopt);
        },
        [this](const std::optional<core::Error>& error) {
            if (auto delegate = delegate_.lock()) delegate->AccountOwnedPrivilegesCallback(std::nullopt, error);
        });
}
