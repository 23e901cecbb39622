/*
 * Asks the settings for the store host on every call; nothing is cached here.
 */
#include "services/catalogue/StorePlatformHost.h"

#include "platform/core/Settings.h"

std::string StorePlatformHost::baseURL() { return core::Settings::shared().text("sdk.storeHost"); }
