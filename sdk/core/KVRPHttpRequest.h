#pragma once

#include <string>

// The app-key check of the screenless set-up: asks the store platform whether the app key and app
// id are registered. A reply whose "val" is 1 posts "VxcInitSucceedNotification" with the reply as
// user info; any other reply clears the record's app id and posts "VxcInitFailNotification" with
// {"msg": "SDK初始化失败，AppID未注册"}; a failed transfer toasts, clears the app id and posts the
// fail notification with nothing.
class KVRPHttpRequest {
public:
    KVRPHttpRequest() = delete;

    static constexpr const char* kSucceedNotification = "VxcInitSucceedNotification";
    static constexpr const char* kFailNotification = "VxcInitFailNotification";

    static void httpRequestInit(const std::string& appKey, const std::string& appId, const std::string& baseUrl);
};
