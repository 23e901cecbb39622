#include "services/catalogue/AppDetailHttpRequest.h"

#include "platform/core/Value.h"
#include "services/catalogue/StorePlatformHost.h"

int AppDetailHttpRequest::priority() const { return 4; }

void AppDetailHttpRequest::GetAppDetail(const std::string& appId) {
    const std::string url =
        StorePlatformHost::baseURL() + "/appSpace" + AppBriefInfo::getPath(core::longLongFromText(appId)) + "detail.json";
    nocacheRequestWithURL(
        url, kTypeGet,
        [this](const core::Value& item) {
            AppDetailInfo app;
            app.parseData(item);
            if (auto delegate = delegate_.lock()) delegate->appCallback(std::move(app), std::nullopt);
        },
        [this](const std::optional<core::Error>& error) {
            if (auto delegate = delegate_.lock()) delegate->appCallback(std::nullopt, error);
        });
}
