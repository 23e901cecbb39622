#include "services/catalogue/AppFeedBackHttpRequest.h"

#include "common/util/IdentifierAddition.h"
#include "services/catalogue/StorePlatformHost.h"

int AppFeedBackHttpRequest::priority() const { return 4; }

void AppFeedBackHttpRequest::AppFeedBack(std::int64_t appId, const std::string& content) {
    _reqPostDict = core::Value::object();
    _reqPostDict["sContext"] = content;
    _reqPostDict["nFeedbackAppId"] = appId;
    _reqPostDict["cType"] = "2";
    _reqPostDict["cImei"] = IdentifierAddition::uniqueDeviceIdentifier();
    nocacheRequestWithURL(
        StorePlatformHost::baseURL() + "/store/platform/center/user/feedback", kTypePost,
        [this](const core::Value&) {
            if (auto delegate = delegate_.lock()) delegate->AppFeedBackCallback(true, std::nullopt);
        },
        [this](const std::optional<core::Error>& error) {
            if (auto delegate = delegate_.lock()) delegate->AppFeedBackCallback(false, error);
        });
}
