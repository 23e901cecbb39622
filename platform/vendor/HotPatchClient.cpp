/*
 * Only records the app key and the run-after-fetch flag; a later start replaces both.
 */
#include "platform/vendor/HotPatchClient.h"

namespace vendor {

HotPatchClient& HotPatchClient::shared() {
    static HotPatchClient client;
    return client;
}

void HotPatchClient::startWithAppKey(const std::string& appKey, bool runAfterFetch) {
    appKey_ = appKey;
    runAfterFetch_ = runAfterFetch;
}

}  // namespace vendor
