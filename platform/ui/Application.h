#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/ShortcutItem.h"
#include "platform/ui/StatusBarStyle.h"

namespace ui {

class View;
class ViewController;
class Window;

enum class ApplicationState { Active, Inactive, Background };

// The one application object: it hands its life (launch, background, active) and the events from
// outside (URLs opened by other apps, pushes, shortcut items) to its delegate, keeps the key
// window, the icon badge, local notifications and the status bar, and records the URLs the app
// asks the system to open.
class Application {
public:
    static Application& sharedApplication();

    // Process entry: launches with the delegate, then runs the main run loop until it stops.
    static int main(std::shared_ptr<ApplicationDelegate> delegate);
    // Launch: the delegate's didFinishLaunchingWithOptions, then the app becomes active. Answers
    // what the delegate answered.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const core::Value& options = core::Value::object());
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }

    ApplicationState applicationState() const { return state_; }
    // The user leaves the app: will-resign-active, then did-enter-background.
    void enterBackground();
    // The user comes back: will-enter-foreground (from the background), then did-become-active.
    void becomeActive();
    // The app's own request to go to the background.
    void suspend() { enterBackground(); }

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);
    // The view of the key window's top-most controller (its root, or the last one presented over
    // it); nothing without a key window or root controller.
    std::shared_ptr<View> topMostView() const;
    std::shared_ptr<ViewController> topMostViewController() const;

    // Events from outside, handed to the delegate.
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                        const core::Value& annotation = core::Value::object());
    void deliverDeviceToken(const core::Bytes& token);
    void deliverRegistrationError(const core::Error& error);
    void deliverRemoteNotification(const core::Value& userInfo, std::function<void(BackgroundFetchResult)> completion = {});
    void deliverLocalNotification(const LocalNotification& notification);
    // Answers what the delegate reported through its completion before it returned (false if it had
    // not called it; a later call changes nothing).
    bool deliverShortcutItem(const ShortcutItem& item);

    // Opening URLs with the system: recorded; answers whether some app handles the scheme.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // Schemes of other apps present on the device (http, https, tel, sms, mailto and itms-apps
    // always are).
    void setAppInstalledForScheme(const std::string& scheme, bool installed);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    int applicationIconBadgeNumber = 0;
    void scheduleLocalNotification(LocalNotification notification);
    void cancelAllLocalNotifications() { localNotifications_.clear(); }
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return localNotifications_; }
    void registerForRemoteNotifications() { registeredForRemote_ = true; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    std::vector<ShortcutItem> shortcutItems;

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    // 20 points across the top, or nothing while hidden.
    Rect statusBarFrame() const;
    bool networkActivityIndicatorVisible = false;
    bool idleTimerDisabled = false;

private:
    Application() = default;

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::string> openedURLs_;
    std::set<std::string> installedSchemes_;
    std::set<std::string> removedSchemes_;
    std::vector<LocalNotification> localNotifications_;
    bool registeredForRemote_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
};

}  // namespace ui
