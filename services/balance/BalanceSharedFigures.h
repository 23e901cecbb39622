#pragma once

#include <optional>

#include "platform/core/Value.h"

// What the balance screen leaves for the companion extension in the app group's suite
// (SharedDataSuite): the user name, the balance, the remaining data and voice, exactly as the replies
// hold them, and the time of the write; the passport password goes to the group's keychain item.
// Main thread only.
class BalanceSharedFigures {
public:
    static constexpr const char* kBalanceKey = "BIBOB";
    static constexpr const char* kDataKey = "LIULIANG";
    static constexpr const char* kVoiceKey = "YUYIN";
    static constexpr const char* kWrittenAtKey = "LASTTIME";
    static constexpr const char* kWrittenAtFormat = "yyyy年MM月dd日 HH:mm";

    // Writes from one load's replies (each a reply or nothing). A key is written only from a reply
    // whose "code" is 0 and that holds its value (not null); otherwise the last good value stays, so
    // a failed request never wipes what the extension shows. "LASTTIME" is written only when the
    // balance, data or voice was. The password is written while a passport user is held.
    static void write(const std::optional<core::Value>& userInfo, const std::optional<core::Value>& balance,
                      const std::optional<core::Value>& resource);
};
