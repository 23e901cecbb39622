/*
 * Owns its tabs as child controllers and shows only the selected one's view, inserted beneath the
 * bar at subview index 0. When the controller is visible, each change of tabs or selection wraps
 * the outgoing and incoming controllers in appearance transitions. The bar's items and selection
 * are kept in step through syncBar or the bar's setSelectedIndex. The bar is made lazily by
 * tabBar(), and its taps come back through userSelectedIndex, which consults the delegate.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"

namespace ui {

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    // Null entries are dropped, so every index names a real controller.
    std::erase(controllers, nullptr);
    // Keeps this controller alive until the end even if an appearance callback drops its last
    // other owner.
    auto keep = shared_from_this();
    const auto before = selectedViewController();
    const bool visible = isVisible();
    if (visible && before) before->beginAppearanceTransition(false, false);
    if (before && before->isViewLoaded()) before->view()->removeFromSuperview();
    // Loops over a copy because releaseChild changes the child list while it runs.
    for (const auto& vc : std::vector<std::shared_ptr<ViewController>>(childViewControllers())) releaseChild(vc);
    for (const auto& vc : controllers) adoptChild(vc);
    mutableChildren() = controllers;
    // Any replacement selects the first tab; the previous index is not kept.
    selected_ = controllers.empty() ? -1 : 0;
    if (visible && before) before->endAppearanceTransition();
    syncBar();
    auto now = selectedViewController();
    if (now && isViewLoaded()) {
        if (visible) now->beginAppearanceTransition(true, false);
        // Index 0 puts the tab's view below the bar.
        view()->insertSubview(now->view(), 0);
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
        if (visible) now->endAppearanceTransition();
    }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    const auto& list = childViewControllers();
    if (selected_ < 0 || selected_ >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(selected_)];
}

void TabBarController::setSelectedIndex(int index) {
    const auto& list = childViewControllers();
    // Reselecting the current tab returns before any transition is begun.
    if (index < 0 || index >= static_cast<int>(list.size()) || index == selected_) return;
    auto keep = shared_from_this();
    const auto before = selectedViewController();
    const auto after = list[static_cast<std::size_t>(index)];
    const bool visible = isVisible();
    if (visible && before) before->beginAppearanceTransition(false, false);
    if (visible) after->beginAppearanceTransition(true, false);
    selected_ = index;
    if (isViewLoaded()) {
        if (before && before->isViewLoaded()) {
            // Ends any editing in the outgoing view before it leaves the hierarchy.
            before->view()->endEditing(true);
            before->view()->removeFromSuperview();
        }
        view()->insertSubview(after->view(), 0);
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
    // Does not create the bar; tabBar() syncs the selection when it does.
    if (bar_) bar_->setSelectedIndex(index);
    if (visible && before) before->endAppearanceTransition();
    if (visible) after->endAppearanceTransition();
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    const auto& list = childViewControllers();
    auto it = std::find(list.begin(), list.end(), controller);
    if (it != list.end()) setSelectedIndex(static_cast<int>(it - list.begin()));
}

void TabBarController::userSelectedIndex(int index) {
    const auto& list = childViewControllers();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    auto keep = shared_from_this();
    auto target = list[static_cast<std::size_t>(index)];
    // The target is fetched before the delegate runs, and a refusal leaves the selection
    // unchanged.
    if (auto d = delegate.lock(); d && !d->shouldSelectViewController(*this, *target)) return;
    setSelectedIndex(index);
    // Called even when the tab was already selected and setSelectedIndex did nothing.
    if (auto d = delegate.lock()) d->didSelectViewController(*this, *target);
}

std::shared_ptr<TabBar> TabBarController::tabBar() {
    if (!bar_) {
        bar_ = std::make_shared<TabBar>();
        // Held weakly so that the bar's callback does not keep the controller that owns the bar
        // alive.
        std::weak_ptr<ViewController> weak = weak_from_this();
        bar_->onSelect = [weak](int index) {
            if (auto self = std::static_pointer_cast<TabBarController>(weak.lock())) self->userSelectedIndex(index);
        };
        syncBar();
    }
    return bar_;
}

void TabBarController::syncBar() {
    if (!bar_) return;
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& vc : childViewControllers()) items.push_back(vc->tabBarItem());
    bar_->setItems(std::move(items));
    bar_->setSelectedIndex(selected_);
}

bool TabBarController::bottomBarHidden() const {
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    // Any controller on the stack counts, not only the top one.
    return std::any_of(stack.begin(), stack.end(), [](const auto& vc) { return vc->hidesBottomBarWhenPushed; });
}

void TabBarController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->addSubview(tabBar());
    if (auto selected = selectedViewController()) view()->insertSubview(selected->view(), 0);
}

void TabBarController::viewWillLayoutSubviews() {
    const Rect b = view()->bounds();
    const bool hidden = bottomBarHidden();
    auto bar = tabBar();
    bar->setHidden(hidden);
    // The bar keeps its place even when hidden; the content takes the full height then, and
    // otherwise, in a 568-point view, gets 519.
    bar->setFrame({0, b.height() - TabBar::height, b.width(), TabBar::height});
    if (auto selected = selectedViewController(); selected && selected->isViewLoaded()) {
        selected->view()->setFrame({0, 0, b.width(), hidden ? b.height() : b.height() - TabBar::height});
    }
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance() const {
    // Only the selected tab gets appearance callbacks forwarded.
    if (auto selected = selectedViewController()) return {selected};
    return {};
}

}  // namespace ui
