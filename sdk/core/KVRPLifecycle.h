#pragma once

#include <span>
#include <cstdint>

// The SDK's application hooks, for a host that registers them: the background flag and the time of
// the last activation in the state object, the first-launch marker file and the push token.
class KVRPLifecycle {
public:
    KVRPLifecycle() = delete;

    static void ApplicationDidEnterBackground();
    static void ApplicationDidBecomeActive();
    // Writes "1" to Documents/"quoll_first.cm" unless it exists.
    static void ApplicationDidFinishLaunching();
    // Keeps the push token as upper-case hex.
    static void tokenRegisterSuccess(std::span<const std::uint8_t> deviceToken);
};
