/*
 * Sends the app-key check as a GET with both values percent-escaped and turns the answer into
 * notifications on the default centre. Any outcome other than "val" 1 also sets the user record's
 * app id to the empty text, and this file does not archive that change.
 */
#include "sdk/core/KVRPHttpRequest.h"

#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"

namespace {

void clearAppId() { KVRPToolConstants::getInstance().userInfo.appid = ""; }

void requestFinished(const net::HttpRequest& request) {
    auto reply = CMQuollUtil::replyObject(request);
    auto& center = core::NotificationCenter::defaultCenter();
    if (CMQuollUtil::numberIn(reply, "val") == 1) {
        // The reply object is moved into the notification as its user info and is not used again
        // here.
        center.post(KVRPHttpRequest::kSucceedNotification, nullptr, std::move(reply));
        return;
    }
    // The app id becomes the empty text, not absent.
    clearAppId();
    center.post(KVRPHttpRequest::kFailNotification, nullptr, core::Value{{"msg", "SDK初始化失败，AppID未注册"}});
}

void requestFailed() {
    MyToast::showWithTextBottomOffset("网络连接超时!", 20);
    clearAppId();
    core::NotificationCenter::defaultCenter().post(KVRPHttpRequest::kFailNotification);
}

}  // namespace

void KVRPHttpRequest::httpRequestInit(const std::string& appKey, const std::string& appId, const std::string& baseUrl) {
    // Only unreserved characters stay literal, so an "&" or "=" inside the key or id cannot add
    // query parameters.
    const auto escaped = [](std::string_view text) { return net::percentEscape(text, net::Escaping::unreserved); };
    auto request = net::HttpRequest::create(baseUrl + "/store/platform/sdk/appkey/exist?cAppkey=" + escaped(appKey) +
                                            "&nAppId=" + escaped(appId));
    request->setCompletionBlock([](net::HttpRequest& done) { requestFinished(done); });
    request->setFailedBlock([](net::HttpRequest&, const core::Error&) { requestFailed(); });
    request->startAsynchronous();
}
