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

void ShareClient::respondToPost(std::size_t index, int responseCode) {
    if (index >= posts_.size() || !posts_[index].completion) return;
    // Taken out first: the completion may post again, which can move the list.
    auto completion = std::move(posts_[index].completion);
    posts_[index].completion = nullptr;
    completion(responseCode);
}

}  // namespace vendor
