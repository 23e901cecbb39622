#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/session/LoginInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/AnalyticsClient.h"
#include "shell/home/MainPageViewController.h"
#include "shell/home/menuView.h"
#include "shell/web/AdWebViewController.h"
#include "tests/support/LoopbackServer.h"

namespace testsupport {

// A PNG of one opaque red pixel, as the picture server sends it.
inline std::string onePixelPng() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
        0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff,
        0x56, 0xc7, 0x2f, 0x0d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// What a process-wide record (the analytics client's events, the URLs the system was asked to open)
// gained since this was made: run whole, the record holds what the program's earlier tests added too.
class NewEntries {
public:
    using Record = std::function<const std::vector<std::string>&()>;
    explicit NewEntries(Record record) : record_(std::move(record)), before_(record_().size()) {}
    std::vector<std::string> operator()() const {
        const auto& all = record_();
        return {all.begin() + static_cast<std::ptrdiff_t>(before_), all.end()};
    }

private:
    Record record_;
    std::size_t before_;
};

inline NewEntries newAnalyticsEvents() {
    return NewEntries([]() -> const std::vector<std::string>& { return vendor::AnalyticsClient::shared().events(); });
}
inline NewEntries newOpenedURLs() {
    return NewEntries([]() -> const std::vector<std::string>& { return ui::Application::sharedApplication().openedURLs(); });
}

// Puts the subscriber, and the page settings kept with it, back as they were when it was made: a
// fixture's member, so that what one test signed in never reaches the next.
class SubscriberKept {
public:
    SubscriberKept() = default;
    SubscriberKept(const SubscriberKept&) = delete;
    SubscriberKept& operator=(const SubscriberKept&) = delete;
    ~SubscriberKept() { LoginInfo::sharedInstance() = before_; }

private:
    LoginInfo before_ = LoginInfo::sharedInstance();
};

inline ScriptedReply pngReply() { return ScriptedReply{}.withBody(onePixelPng()).withContentType("image/png"); }

// The web page a navigation stack shows on top, or nothing when the top is no web container.
inline std::shared_ptr<AdWebViewController> topWebPage(const ui::NavigationController& stack) {
    return std::dynamic_pointer_cast<AdWebViewController>(stack.topViewController());
}

// The screen on show in the key window: through presentations, selected tabs and stack tops.
inline std::shared_ptr<ui::ViewController> screenOnShow() {
    auto controller = ui::Application::sharedApplication().topMostViewController();
    while (controller) {
        if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller)) {
            controller = tabs->selectedViewController();
        } else if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
            controller = stack->topViewController();
        } else {
            break;
        }
        if (controller && controller->presentedViewController()) controller = controller->presentedViewController();
    }
    return controller;
}

// The item view of a home shortcut, in the grid or the quick bar, by its title.
inline std::shared_ptr<menuView> homeShortcut(const MainPageViewController& home, const std::string& title) {
    for (const auto& container : {home.menusBTView(), home.menuBottemView()}) {
        for (const auto& view : container->subviews()) {
            auto item = std::dynamic_pointer_cast<menuView>(view);
            if (item && item->menuTextLable()->text() == title) return item;
        }
    }
    return nullptr;
}

}  // namespace testsupport
