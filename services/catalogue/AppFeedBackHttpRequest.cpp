/*
 * Posts a user's feedback text about one app to the store platform's feedback path, and tells the
 * delegate once whether it went through.
 */
#include "services/catalogue/AppFeedBackHttpRequest.h"

#include "common/util/IdentifierAddition.h"
#include "services/catalogue/StorePlatformHost.h"

void AppFeedBackHttpRequest::AppFeedBack(std::int64_t appId, const std::string& content) {
    // Reset to a fresh object on each call, so no field from an earlier feedback stays in the
    // body.
    _reqPostDict = core::Value::object();
    _reqPostDict["sContext"] = content;
    _reqPostDict["nFeedbackAppId"] = appId;
    _reqPostDict["cType"] = "2";
    _reqPostDict["cImei"] = IdentifierAddition::uniqueDeviceIdentifier();
    nocacheRequestWithURL(
        StorePlatformHost::baseURL() + "/store/platform/center/user/feedback", kTypePost,
        [this](const core::Value&) {
            tellDelegate([&](auto& delegate) { delegate.AppFeedBackCallback(true, std::nullopt); });
        },
        [this](const std::optional<core::Error>& error) {
            // The error is passed on as the request gave it, so it may itself be empty.
            tellDelegate([&](auto& delegate) { delegate.AppFeedBackCallback(false, error); });
        });
}
