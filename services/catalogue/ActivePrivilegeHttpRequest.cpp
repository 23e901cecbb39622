/*
 * Buys a privilege with a no-cache POST whose body holds the id and type, while the store user's
 * query pairs go in the URL.
 */
#include "services/catalogue/ActivePrivilegeHttpRequest.h"

#include "services/catalogue/StorePlatformHost.h"
#include "services/catalogue/StoreUserQuery.h"

void ActivePrivilegeHttpRequest::ActivePrivilege(std::int64_t privilegeId, const std::string& type) {
    _reqGetDict = StoreUserQuery::pairs();
    // A fresh object, so no key from an earlier call is sent again.
    _reqPostDict = core::Value::object();
    _reqPostDict["iPrivilegeId"] = privilegeId;
    _reqPostDict["cPrivilegeType"] = type;
    nocacheRequestWithURL(
        StorePlatformHost::baseURL() + "/store/platform/activity/user/integralwall/privilege/buy", kTypePost,
        [this](const core::Value&) {
            // The reply body is not read.
            tellDelegate([&](auto& delegate) { delegate.ActivePrivilegeCallback(true, std::nullopt); });
        },
        [this](const std::optional<core::Error>& error) {
            tellDelegate([&](auto& delegate) { delegate.ActivePrivilegeCallback(false, error); });
        });
}
