/*
 * Runs the single application object, which passes launch, state changes and outside events to a
 * delegate and keeps everything else for callers to read back: URL schemes, opened URLs,
 * notifications and the status bar. Each delivery works on a local copy of the delegate pointer,
 * so a callback that replaces the delegate still finishes against the one it started with. After
 * launch, only enterBackground and becomeActive change the state. openURL reaches no other app: it
 * checks the scheme and records the string.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// Returns the lowercased text before the first colon, or empty when there is no colon, the colon
// comes first, or the text holds anything but letters, digits, '+', '-' and '.'. For example,
// 'Tel:123' gives 'tel', while ':x' and 'a/b:c' give empty.
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    return core::asciiLowercased(scheme);
}

}  // namespace

Application& Application::sharedApplication() {
    static Application app;
    return app;
}

int Application::main(std::shared_ptr<ApplicationDelegate> delegate) {
    sharedApplication().launch(std::move(delegate));
    core::RunLoop::main().run();
    return 0;
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const core::Value& options) {
    delegate_ = std::move(delegate);
    // The delegate sees Inactive while it finishes launching, and Active is set after it answers,
    // whatever the answer; with no delegate, launch answers true.
    state_ = ApplicationState::Inactive;
    const bool answer = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, options) : true;
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    return answer;
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    auto d = delegate_;
    // Will-resign-active is sent only when leaving Active, so from Inactive the delegate gets
    // did-enter-background alone.
    if (state_ == ApplicationState::Active && d) d->applicationWillResignActive(*this);
    state_ = ApplicationState::Background;
    if (d) d->applicationDidEnterBackground(*this);
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    auto d = delegate_;
    // Will-enter-foreground is sent only when coming from Background, so Inactive goes straight to
    // did-become-active.
    if (state_ == ApplicationState::Background && d) d->applicationWillEnterForeground(*this);
    state_ = ApplicationState::Active;
    if (d) d->applicationDidBecomeActive(*this);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

std::shared_ptr<ViewController> Application::topMostViewController() const {
    auto window = keyWindow();
    return window ? window->topMostViewController() : nullptr;
}

std::shared_ptr<View> Application::topMostView() const {
    auto vc = topMostViewController();
    return vc ? vc->view() : nullptr;
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication, const core::Value& annotation) {
    auto d = delegate_;
    return d ? d->openURL(*this, url, sourceApplication, annotation) : false;
}

void Application::deliverDeviceToken(const core::Bytes& token) {
    if (auto d = delegate_) d->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRegistrationError(const core::Error& error) {
    if (auto d = delegate_) d->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::deliverRemoteNotification(const core::Value& userInfo, std::function<void(BackgroundFetchResult)> completion) {
    auto d = delegate_;
    // Without a delegate, the completion is still answered with NoData.
    if (!d) {
        if (completion) completion(BackgroundFetchResult::NoData);
        return;
    }
    // Both handlers run, the plain one first, and only the fetching one receives the completion.
    d->didReceiveRemoteNotification(*this, userInfo);
    d->didReceiveRemoteNotificationWithFetch(*this, userInfo, std::move(completion));
}

void Application::deliverLocalNotification(const LocalNotification& notification) {
    if (auto d = delegate_) d->didReceiveLocalNotification(*this, notification);
}

bool Application::deliverShortcutItem(const ShortcutItem& item) {
    auto d = delegate_;
    if (!d) return false;
    // The delegate may keep the completion and call it after this returns.
    auto handled = std::make_shared<bool>(false);
    d->performActionForShortcutItem(*this, item, [handled](bool result) { *handled = result; });
    return *handled;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    openedURLs_.push_back(url);
    return true;
}

bool Application::canOpenURL(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    // A scheme marked not installed is refused even when it is built in, so
    // setAppInstalledForScheme("http", false) makes http URLs fail.
    if (scheme.empty() || removedSchemes_.count(scheme) != 0) return false;
    static const std::set<std::string> builtIn{"http", "https", "tel", "telprompt", "sms", "mailto", "itms-apps", "itms"};
    return builtIn.count(scheme) != 0 || installedSchemes_.count(scheme) != 0;
}

void Application::setAppInstalledForScheme(const std::string& scheme, bool installed) {
    // Lowercased to match schemeOf; each call leaves the scheme in exactly one of the two sets, so
    // the last call wins.
    const std::string lower = core::asciiLowercased(scheme);
    if (installed) {
        installedSchemes_.insert(lower);
        removedSchemes_.erase(lower);
    } else {
        installedSchemes_.erase(lower);
        removedSchemes_.insert(lower);
    }
}

void Application::scheduleLocalNotification(LocalNotification notification) {
    localNotifications_.push_back(std::move(notification));
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) { statusBarStyle_ = style; }

void Application::setStatusBarHidden(bool hidden, bool) { statusBarHidden_ = hidden; }

Rect Application::statusBarFrame() const {
    if (statusBarHidden_) return {};
    // Spans the full width of the main screen's bounds; the setters ignore their animated flag.
    return {0, 0, Screen::mainScreen().bounds().width(), 20};
}

}  // namespace ui
