#include "sdk/core/KVRPToolConstants.h"

#include "platform/core/Settings.h"

KVRPToolConstants::KVRPToolConstants()
    : HTTP_ADDRESS(core::Settings::shared().text("sdk.registrationHost")),
      caijiIp(core::Settings::shared().text("sdk.statisticsURL")) {}

KVRPToolConstants& KVRPToolConstants::getInstance() {
    static KVRPToolConstants instance;
    return instance;
}
