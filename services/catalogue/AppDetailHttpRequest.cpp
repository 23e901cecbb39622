/*
 * Builds the URL of the app's detail file from its id and fetches it as a dictionary with a
 * no-cache GET.
 */
#include "services/catalogue/AppDetailHttpRequest.h"

#include "platform/core/Value.h"
#include "services/catalogue/StorePlatformHost.h"

void AppDetailHttpRequest::GetAppDetail(const std::string& appId) {
    // getPath brings the slashes on both sides: id "12345" gives host +
    // "/appSpace/0/0/12/12345/detail.json".
    const std::string url = StorePlatformHost::baseURL() + "/appSpace" +
                            AppBriefInfo::getPath(core::longLongFromText(appId)) + "detail.json";
    nocacheRequestWithURL(
        url, kTypeGet,
        [this](const core::Value& item) {
            AppDetailInfo app;
            app.parseData(item);
            tellDelegate([&](auto& delegate) { delegate.appCallback(std::move(app), std::nullopt); });
        },
        [this](const std::optional<core::Error>& error) {
            tellDelegate([&](auto& delegate) { delegate.appCallback(std::nullopt, error); });
        });
}
