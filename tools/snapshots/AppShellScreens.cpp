// Sample screens of the app shell: the tab bar, the guide pages and the launch advertisement over it.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/AppScenes.h"
#include "shell/app/BBLaunchAdMonitor.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

std::shared_ptr<ui::Window> tabs(const std::shared_ptr<AppDelegate>& app) {
    AppScenes::registerPlaceholders();
    app->buildTabs();
    auto window = snapshots::windowShowing(app->tb());
    window->layoutIfNeeded();
    return window;
}

// The three tabs with the home tab selected.
const snapshots::Registration kTabBar{"app_tab_bar", [] {
    static auto app = std::make_shared<AppDelegate>();
    return tabs(app);
}};

// The launch advertisement as it covers the start screen, its picture loaded, one second in.
const snapshots::Registration kLaunchAd{"app_launch_ad", [] {
    static auto app = std::make_shared<AppDelegate>();
    auto window = tabs(app);
    auto& monitor = BBLaunchAdMonitor::defaultMonitor();
    monitor.showImageOnView(app->tb()->view(), 3, "file:///nowhere/ad.png");
    if (auto picture = std::dynamic_pointer_cast<ui::Button>(monitor.container()->subviews().front())) {
        picture->setBackgroundImage(ui::Image::imageNamed("intro_2"), ui::ControlStateNormal);
    }
    monitor.removeLaunch();
    window->layoutIfNeeded();
    return window;
}};

// The guide pages over the tabs: the first page, and the last one with its entry button.
std::shared_ptr<ui::Window> guidePage(int page) {
    static auto app = std::make_shared<AppDelegate>();
    auto window = tabs(app);
    app->showIntroGuideView();
    const auto guide = app->guideScrollerView();
    guide->setContentOffset({guide->frame().width() * page, 0});
    window->layoutIfNeeded();
    return window;
}

const snapshots::Registration kGuideFirst{"app_guide_first", [] { return guidePage(0); }};
const snapshots::Registration kGuideLast{"app_guide_last", [] { return guidePage(AppDelegate::kGuidePages - 1); }};

}  // namespace
