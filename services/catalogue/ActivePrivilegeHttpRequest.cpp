#include "services/catalogue/ActivePrivilegeHttpRequest.h"

#include "services/catalogue/StorePlatformHost.h"
#include "services/catalogue/StoreUserQuery.h"

int ActivePrivilegeHttpRequest::priority() const { return 4; }

void ActivePrivilegeHttpRequest::ActivePrivilege(std::int64_t privilegeId, const std::string& type) {
    _reqGetDict = StoreUserQuery::pairs();
    _reqPostDict = core::Value::object();
    _reqPostDict["iPrivilegeId"] = privilegeId;
    _reqPostDict["cPrivilegeType"] = type;
    nocacheRequestWithURL(
        StorePlatformHost::baseURL() + "/store/platform/activity/user/integralwall/privilege/buy", kTypePost,
        [this](const core::Value&) {
            if (auto delegate = delegate_.lock()) delegate->ActivePrivilegeCallback(true, std::nullopt);
        },
        [this](const std::optional<core::Error>& error) {
            if (auto delegate = delegate_.lock()) delegate->ActivePrivilegeCallback(false, error);
        });
}
