#pragma once

#include <memory>
#include <string>

#include "platform/core/Bytes.h"
#include "platform/ui/AlertView.h"

// The reply side of the SDK's version check and its update prompt. A reply naming a newer
// "appversion" than the app's own short version shows "发现新版本:<version>" with the reply's
// "appvinfo"; otherwise "showAlertMessageForUpdate" is posted. The update opens the reply's
// "apppath" on the main thread, and only when it is an https address or one of the app store's.
class KVRPUpdateCheck : public ui::AlertViewDelegate, public std::enable_shared_from_this<KVRPUpdateCheck> {
public:
    static constexpr const char* kNoUpdateNotification = "showAlertMessageForUpdate";

    static KVRPUpdateCheck& getInstance();

    void requestFinished(const core::Bytes& body);
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // Opens the stored update address when it is allowed; false otherwise.
    static bool startUpdate();
    static bool isAllowedUpdateURL(const std::string& url);
};
