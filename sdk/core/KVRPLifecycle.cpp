/*
 * Static hooks that write to the shared state object, the Documents folder or the push token. Each
 * one stands on its own and needs no call order.
 */
#include "sdk/core/KVRPLifecycle.h"

#include "common/util/DataEncryption.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/FileUtil.h"
#include "sdk/core/KVRPToolConstants.h"

void KVRPLifecycle::ApplicationDidEnterBackground() { KVRPToolConstants::getInstance().isBackGroud = true; }

void KVRPLifecycle::ApplicationDidBecomeActive() {
    auto& state = KVRPToolConstants::getInstance();
    state.isBackGroud = false;
    state.startTime = CMQuollUtil::getNowSince1970();
}

void KVRPLifecycle::ApplicationDidFinishLaunching() {
    constexpr const char* kMarker = "quoll_first.cm";
    // The marker is a text value, so FileUtil writes its UTF-8 bytes, the single character "1".
    if (!FileUtil::fileISExist(kMarker)) FileUtil::writeToFile("1", kMarker);
}

void KVRPLifecycle::tokenRegisterSuccess(std::span<const std::uint8_t> deviceToken) {
    KVRPToolConstants::getInstance().deviceToken = DataEncryption::stringWithHexBytes2(deviceToken);
}
