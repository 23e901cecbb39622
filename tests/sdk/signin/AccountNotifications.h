#pragma once

namespace sdktest {

// Every outcome the SDK's account requests post.
inline const char* const kAccountNotifications[] = {
    "VxcLoginSucceedNotification",                "VxcLoginFailNotification",
    "VxcFastLoginSendAuthSucceedNotification",    "VxcFastLoginSendAuthFailNotification",
    "VxcFindPasswordSendAuthSucceedNotification", "VxcFindPasswordSendAuthFailNotification",
    "VxcFindPasswordSucceedNotification",         "VxcFindPasswordFailNotification",
    "VxcRegisterSendAuthSucceedNotification",     "VxcRegisterSendAuthFailNotification",
    "VxcRegisterSucceedNotification",             "VxcRegisterFailNotification",
    "VxcInquireBalanceSucceedNotification",       "VxcInquireBalanceFailNotification",
};

}  // namespace sdktest
