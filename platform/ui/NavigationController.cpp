/*
 * Keeps a stack of child controllers under a lazily built navigation bar and shows only the top
 * one's view. Every push, pop and set goes through replaceStack: it drops controllers that left
 * the stack, adopts the new list in order, and swaps the top view in and out. While the controller
 * is visible, that swap sits inside paired appearance transitions. stackDidChange then gives the
 * bar the items of every controller in the stack and lays out this view and any loaded tab bar
 * controller's view again. The bar's back button pops through a weak reference, so the bar does
 * not keep its controller alive.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"

namespace ui {

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    // A null root, or one that is itself a NavigationController, is ignored and leaves the stack
    // empty, just as push refuses them.
    if (root && !std::dynamic_pointer_cast<NavigationController>(root)) adoptChild(root);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    // The last child is the top of the stack; an empty stack gives nullptr.
    return childViewControllers().empty() ? nullptr : childViewControllers().back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    // Follows the chain of presentations to its end, so A presenting B presenting C gives C.
    for (auto p = top->presentedViewController(); p; p = p->presentedViewController()) top = p;
    return top;
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    if (!bar_) {
        bar_ = std::make_shared<NavigationBar>();
        // Weak, because bar_ belongs to this controller; a strong capture in the bar's closure
        // would form a cycle.
        std::weak_ptr<ViewController> weak = weak_from_this();
        bar_->onBack = [weak] {
            // Goes through popViewControllerAnimated, so a back tap with only the root left does
            // nothing.
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) self->popViewControllerAnimated(true);
        };
        // A bar built after pushes have happened gets the existing items at once.
        syncBar();
    }
    return bar_;
}

void NavigationController::syncBar() {
    if (!bar_) return;
    // Each item lives in its controller, so the bar's hold on it is the controller's.
    std::vector<std::weak_ptr<NavigationItem>> items;
    // Aliasing constructor: the pointer addresses vc's navigationItem but shares vc's ownership,
    // so the bar's weak pointer expires exactly when the controller goes.
    for (const auto& vc : childViewControllers()) items.push_back(std::shared_ptr<NavigationItem>(vc, &vc->navigationItem()));
    bar_->setItems(std::move(items));
}

// The animated flag is unused. Before the view loads only the flag and any existing bar change;
// viewDidLoad applies the flag later.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
    if (isViewLoaded()) {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
}

Rect NavigationController::contentFrameFor(const ViewController& controller) const {
    // An unloaded view yields an empty rect; view() is only called once the view is known to be
    // loaded, hence the const_cast.
    const Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : Rect{};
    // A hidden bar, or a controller extending under the top edge, gets the full bounds.
    if (barHidden_ || (controller.edgesForExtendedLayout & RectEdgeTop) != 0) return b;
    const double top = Application::sharedApplication().statusBarFrame().height() + NavigationBar::height;
    // Were the status bar and bar heights to sum to 64, bounds 320x480 would give {0, 64, 320,
    // 416}. Bounds shorter than 64 give a height of 0, not a negative one.
    return {b.x(), b.y() + top, b.width(), std::max(0.0, b.height() - top)};
}

void NavigationController::viewDidLoad() {
    ViewController::viewDidLoad();
    // navigationBar() builds the bar here if nobody has asked for it yet; the stored flag is then
    // applied to it.
    auto bar = navigationBar();
    bar->setHidden(barHidden_);
    view()->addSubview(bar);
    if (auto top = topViewController()) {
        top->view()->setFrame(contentFrameFor(*top));
        // Index 0 puts the content view beneath the bar, which was added first.
        view()->insertSubview(top->view(), 0);
    }
}

void NavigationController::viewWillLayoutSubviews() {
    auto v = view();
    const double statusBar = Application::sharedApplication().statusBarFrame().height();
    // The bar sits just below the status bar at full width, whether or not it is hidden.
    if (bar_) bar_->setFrame({0, statusBar, v->bounds().width(), NavigationBar::height});
    // The top view is only framed once it is loaded, so layout never has to create it.
    if (auto top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrameFor(*top));
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const {
    // Only the top controller receives appearance calls forwarded through the container.
    if (auto top = topViewController()) return {top};
    return {};
}

void NavigationController::stackDidChange() {
    syncBar();
    if (isViewLoaded()) {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
    // A pushed controller may hide the tab bar (or show it again when popped).
    if (auto tab = tabBarController(); tab && tab->isViewLoaded()) {
        tab->view()->setNeedsLayout();
        tab->view()->layoutIfNeeded();
    }
}

void NavigationController::replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
    // Holds a strong reference to itself so it outlives the children being released and the
    // callbacks run below.
    auto keep = shared_from_this();
    const auto oldTop = topViewController();
    const auto newTop = stack.empty() ? nullptr : stack.back();
    // Visibility and the old children are captured before anything changes, so the appearance
    // calls match the state the transition started from.
    const bool visible = isVisible();
    const auto old = childViewControllers();

    for (const auto& vc : old) {
        // Only controllers missing from the new stack are released. Each one in the new stack,
        // kept or new, then goes through adoptChild, and the child list is set to exactly the
        // given order.
        if (std::find(stack.begin(), stack.end(), vc) == stack.end()) releaseChild(vc);
    }
    for (const auto& vc : stack) adoptChild(vc);
    mutableChildren() = stack;

    // The top is unchanged, as when controllers are inserted or removed beneath it: no view swap
    // and no appearance calls, only the bar and layout refresh.
    if (oldTop == newTop) {
        stackDidChange();
        return;
    }
    // The new top is asked for its view before any appearance call begins.
    if (newTop) newTop->view();
    // The old top's disappearance begins before the new top's appearance, and each ends in the
    // same order after the views are swapped.
    if (visible && oldTop) oldTop->beginAppearanceTransition(false, animated);
    if (visible && newTop) newTop->beginAppearanceTransition(true, animated);
    if (isViewLoaded()) {
        if (oldTop && oldTop->isViewLoaded()) {
            // Editing in the outgoing view is ended before it leaves the hierarchy.
            oldTop->view()->endEditing(true);
            oldTop->view()->removeFromSuperview();
        }
        if (newTop) {
            newTop->view()->setFrame(contentFrameFor(*newTop));
            view()->insertSubview(newTop->view(), 0);
        }
    }
    // The bar and layout are brought up to date before the end calls, so the new top finishes
    // appearing with the bar already showing its item.
    stackDidChange();
    if (visible && oldTop) oldTop->endAppearanceTransition();
    if (visible && newTop) newTop->endAppearanceTransition();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    // Null entries are dropped; an empty or all-null list leaves no top at all.
    std::erase(controllers, nullptr);
    replaceStack(std::move(controllers), animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    // Null, navigation controllers, and controllers already somewhere in the stack are refused
    // silently.
    if (!controller || std::dynamic_pointer_cast<NavigationController>(controller)) return;
    const auto& stack = childViewControllers();
    if (std::find(stack.begin(), stack.end(), controller) != stack.end()) return;
    auto next = stack;
    next.push_back(controller);
    replaceStack(std::move(next), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped, so a stack of 0 or 1 returns nullptr and is left unchanged.
    if (childViewControllers().size() < 2) return nullptr;
    auto popped = topViewController();
    auto next = childViewControllers();
    next.pop_back();
    replaceStack(std::move(next), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (childViewControllers().size() < 2) return {};
    // The front of the stack is the root.
    return popToViewController(childViewControllers().front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    const auto stack = childViewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    // An unknown controller, or one already on top, pops nothing.
    if (it == stack.end() || it + 1 == stack.end()) return {};
    // With stack A, B, C, D and controller B, this returns C, D and leaves A, B.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack.end());
    replaceStack({stack.begin(), it + 1}, animated);
    return popped;
}

// Walks down what is on show: presented controllers first, then a tab bar's selected tab, then a
// navigation controller's top. It remembers the last navigation controller passed, and stops at
// the first plain controller that presents nothing. Tab bar, then navigation N, then a top
// presenting nothing gives N.
std::shared_ptr<NavigationController> NavigationController::visibleIn(std::shared_ptr<ViewController> controller) {
    std::shared_ptr<NavigationController> found;
    while (controller) {
        if (auto presented = controller->presentedViewController()) {
            controller = presented;
        } else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(controller)) {
            controller = tabs->selectedViewController();
        } else if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller)) {
            found = navigation;
            controller = navigation->topViewController();
        } else {
            break;
        }
    }
    return found;
}

}  // namespace ui
