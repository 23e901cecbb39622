#pragma once

#include <optional>
#include <string>

// What the ticket request needs of the store-and-pay SDK: whether someone is signed in there, and
// that account's session, device, account and game ids. The SDK implements it; the request is handed
// one when it is made.
class SSOAccountSource {
public:
    virtual ~SSOAccountSource() = default;
    // Loads the SDK's stored account; true only when one is signed in.
    virtual bool isLogin() = 0;
    // Each may answer nothing.
    virtual std::optional<std::string> getSessionId() = 0;
    virtual std::optional<std::string> getSourceUUID() = 0;
    virtual std::optional<std::string> getLoginUin() = 0;
    virtual std::optional<std::string> getGameId() = 0;
};
