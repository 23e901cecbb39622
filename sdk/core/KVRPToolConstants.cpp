/*
 * The state object is built once, on the first getInstance call, and reads both setting-based
 * addresses at that moment, so later changes to those settings do not reach it.
 */
#include "sdk/core/KVRPToolConstants.h"

#include "platform/core/Settings.h"

KVRPToolConstants::KVRPToolConstants()
    : HTTP_ADDRESS(registrationBase()),
      caijiIp(core::Settings::shared().text("sdk.statisticsURL")) {}

KVRPToolConstants& KVRPToolConstants::getInstance() {
    static KVRPToolConstants instance;
    return instance;
}

std::string KVRPToolConstants::registrationBase() {
    return core::Settings::shared().text("sdk.registrationHost") + "/QuollStatisticTool/";
}
