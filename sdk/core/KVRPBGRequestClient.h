#pragma once

#include <memory>

namespace net {
class HttpRequest;
}

// The reply handler of one background store-platform request, by the request's flag:
//   28 (device-id report): "code" 0 posts "VxcIDFASucceedNotification"; any other code posts
//      "VxcIDFAFailNotification" and toasts the reply's "message".
//   4 (store sign-in): "code" 0 takes "item"."cIdentity" and "item"."nUserId" into the user record
//      and archives it; any other code toasts "message".
// A failed transfer toasts "网络连接超时!code=<flag>"; flag 28 also posts the fail notification.
class KVRPBGRequestClient {
public:
    static constexpr int kDeviceIdFlag = 28;
    static constexpr int kStoreSignInFlag = 4;
    static constexpr const char* kIdfaSucceedNotification = "VxcIDFASucceedNotification";
    static constexpr const char* kIdfaFailNotification = "VxcIDFAFailNotification";

    explicit KVRPBGRequestClient(int httpFlag) : httpFlag(httpFlag) {}

    // Makes this client the request's reply handler; the request keeps it until it has answered.
    static void handle(net::HttpRequest& request, int httpFlag);

    void requestFinished(const net::HttpRequest& request) const;
    void requestFailed() const;
    // Archives the state object's user record; false when it could not be written.
    static bool writeUserInfo();

    int httpFlag;
};
