/*
 * Handles the reply of one background store-platform request by its flag. handle copies a client
 * holding that flag into the request's completion and failure blocks. The reply then either posts
 * the device-id notifications or fills the state object's user record and archives it.
 */
#include "sdk/core/KVRPBGRequestClient.h"

#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/KVRPUserInfo.h"
#include "sdk/core/MyToast.h"

namespace {

// A missing or non-text "message" toasts the empty text.
void toastMessageOf(const core::Value& reply) {
    MyToast::showWithText(core::stringMember(reply, "message").value_or(""));
}

}  // namespace

void KVRPBGRequestClient::handle(net::HttpRequest& request, int httpFlag) {
    // The client is captured by value in both blocks, so it lives as long as the request keeps
    // them and needs no other owner.
    const KVRPBGRequestClient client(httpFlag);
    request.setCompletionBlock([client](net::HttpRequest& done) { client.requestFinished(done); });
    request.setFailedBlock([client](net::HttpRequest&, const core::Error&) { client.requestFailed(); });
}

void KVRPBGRequestClient::requestFinished(const net::HttpRequest& request) const {
    const core::Value reply = CMQuollUtil::replyObject(request);
    // numberIn also gives 0 for a missing "code". The member check stops such a reply from
    // counting as success, including the empty object that a bad status or body produces.
    const bool ok = CMQuollUtil::numberIn(reply, "code") == 0 && core::member(reply, "code") != nullptr;
    if (httpFlag == kDeviceIdFlag) {
        if (ok) {
            core::NotificationCenter::defaultCenter().post(kIdfaSucceedNotification);
        } else {
            core::NotificationCenter::defaultCenter().post(kIdfaFailNotification);
            toastMessageOf(reply);
        }
    } else if (httpFlag == kStoreSignInFlag) {
        if (!ok) {
            toastMessageOf(reply);
            return;
        }
        const core::Value* item = core::member(reply, "item");
        auto& user = KVRPToolConstants::getInstance().userInfo;
        // A missing "item" clears both fields instead of leaving the earlier values.
        user.identity = item ? CMQuollUtil::textIn(*item, "cIdentity") : std::nullopt;
        user.aid = item ? CMQuollUtil::textIn(*item, "nUserId") : std::nullopt;
        writeUserInfo();
    }
}

void KVRPBGRequestClient::requestFailed() const {
    MyToast::showWithTextBottomOffset("网络连接超时!code=" + std::to_string(httpFlag), 20);
    if (httpFlag == kDeviceIdFlag) core::NotificationCenter::defaultCenter().post(kIdfaFailNotification);
}

bool KVRPBGRequestClient::writeUserInfo() {
    return KVRPToolConstants::getInstance().userInfo.archiveToFile(KVRPUserInfo::archivePath());
}
