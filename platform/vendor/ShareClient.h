#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace vendor {

// The social-share client (WeChat, QQ, Weibo), one per process. It keeps its configuration and
// records every sheet it is asked to show; nothing is shared anywhere.
class ShareClient {
public:
    struct Handler {
        std::string appId;
        std::string secret;  // WeChat's app secret or QQ's app key
        std::string url;     // the link shared when the content names none
    };
    struct SheetRequest {
        std::weak_ptr<ui::ViewController> presenter;
        std::optional<std::string> text;
        std::optional<std::string> link;
        std::string image;
        std::vector<std::string> platforms;
    };
    // A share sent straight to the platforms named ("qq", "wxsession"), with no sheet.
    struct PostRequest {
        std::vector<std::string> platforms;
        std::string text;
        std::weak_ptr<ui::ViewController> presenter;
        // The service's response code: 200 when shared.
        std::function<void(int responseCode)> completion;
    };

    static ShareClient& shared();

    void setAppKey(const std::string& appKey) { appKey_ = appKey; }
    void setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url);
    void setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url);
    void setSupportWebView(bool supported) { qqWebView_ = supported; }
    void presentSnsIconSheetView(SheetRequest request) { sheets_.push_back(std::move(request)); }
    void postSNSWithTypes(PostRequest request) { posts_.push_back(std::move(request)); }
    // The service's answer to the post at `index`: its completion runs once; later answers do nothing.
    void respondToPost(std::size_t index, int responseCode);

    const std::optional<std::string>& appKey() const { return appKey_; }
    const std::optional<Handler>& weChat() const { return weChat_; }
    const std::optional<Handler>& qq() const { return qq_; }
    bool qqThroughWebView() const { return qqWebView_; }
    const std::vector<SheetRequest>& sheets() const { return sheets_; }
    const std::vector<PostRequest>& posts() const { return posts_; }

private:
    std::optional<std::string> appKey_;
    std::optional<Handler> weChat_;
    std::optional<Handler> qq_;
    bool qqWebView_ = false;
    std::vector<SheetRequest> sheets_;
    std::vector<PostRequest> posts_;
};

}  // namespace vendor
