#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace ui {

Window::Window() : Window(Screen::mainScreen().bounds()) {}

Window::Window(Rect frame) : View(frame) { setHidden(true); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    auto keep = shared_from_this();
    const bool visible = !isHidden();
    auto old = root_;
    if (visible && old) old->beginAppearanceTransition(false, false);
    if (visible && controller) controller->beginAppearanceTransition(true, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    root_ = std::move(controller);
    if (root_) {
        auto view = root_->view();
        view->setFrame(bounds());
        insertSubview(view, 0);
    }
    if (visible && old) old->endAppearanceTransition();
    if (visible && root_) root_->endAppearanceTransition();
    if (visible) layoutIfNeeded();
}

void Window::makeKeyWindow() { Application::sharedApplication().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this())); }

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    if (!isHidden()) return;
    setHidden(false);
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
    // What is on screen is laid out before anyone looks at it.
    layoutIfNeeded();
}

namespace {

// What the controller or any controller contained in it presents: a screen inside a tab or a
// navigation stack presents on its own behalf, and the presented view still covers the window.
std::shared_ptr<ViewController> presentedWithin(const ViewController& vc) {
    if (auto presented = vc.presentedViewController()) return presented;
    for (const auto& child : vc.childViewControllers()) {
        if (auto presented = presentedWithin(*child)) return presented;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<ViewController> Window::topMostViewController() const {
    auto vc = root_;
    while (vc) {
        auto presented = presentedWithin(*vc);
        if (!presented) break;
        vc = presented;
    }
    return vc;
}

void Window::layoutSubviews() {
    if (root_ && root_->isViewLoaded()) root_->view()->setFrame(bounds());
}

}  // namespace ui
