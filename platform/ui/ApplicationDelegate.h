#pragma once

#include <functional>
#include <string>

#include "platform/core/Bytes.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/ShortcutItem.h"

namespace ui {

class Application;

enum class BackgroundFetchResult { NewData, NoData, Failed };

// What the application tells the app about its life and the events from outside.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application&, const core::Value& /*options*/) { return true; }
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    // A URL of the app's own scheme, opened by another app.
    virtual bool openURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/,
                         const core::Value& /*annotation*/) {
        return false;
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const core::Bytes& /*token*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const core::Error& /*error*/) {}
    virtual void didReceiveRemoteNotification(Application&, const core::Value& /*userInfo*/) {}
    // A push that may fetch data; the completion must be called once.
    virtual void didReceiveRemoteNotificationWithFetch(Application&, const core::Value& /*userInfo*/,
                                                       std::function<void(BackgroundFetchResult)> completion) {
        if (completion) completion(BackgroundFetchResult::NoData);
    }
    virtual void didReceiveLocalNotification(Application&, const LocalNotification&) {}
    virtual void performActionForShortcutItem(Application&, const ShortcutItem&, std::function<void(bool)> completion) {
        if (completion) completion(false);
    }
};

}  // namespace ui
