#include "platform/vendor/ShareClient.h"

namespace vendor {

ShareClient& ShareClient::shared() {
    static ShareClient client;
    return client;
}

void ShareClient::setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url) {
    weChat_ = Handler{appId, appSecret, url};
}

void ShareClient::setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url) {
    qq_ = Handler{appId, appKey, url};
}

}  // namespace vendor
