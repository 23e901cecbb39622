/*
 * Loads a controller's view lazily, then runs viewDidLoad and the process-wide view-did-load hooks
 * once. Containment links a raw parent pointer to the owning children list, and appearance moves
 * through a four-state machine that reaches down only to children whose views sit inside this one.
 * Modal presentation forms a chain: each presenter owns its presented controller through
 * presented_ and is known back weakly through presenting_. Dismissal unwinds the whole chain above
 * a presenter in one pass, and touches that reach a controller pass on to its view's superview.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// A function-local static, so the list exists at the first registration whatever the static
// initialisation order; all controllers share it.
std::vector<ViewController::ViewDidLoadHook>& hooks() {
    static std::vector<ViewController::ViewDidLoadHook> list;
    return list;
}

}  // namespace

ViewController::ViewController() = default;

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)) {}

// A child that has already moved to another parent keeps that parent. A child still pointing here
// is cleared so it does not hold a dangling pointer if something else keeps it alive.
ViewController::~ViewController() {
    for (auto& child : children_) {
        if (child->parent_ == this) child->parent_ = nullptr;
    }
}

void ViewController::addViewDidLoadHook(ViewDidLoadHook hook) {
    if (hook) hooks().push_back(std::move(hook));
}

void ViewController::applyHooksOnce() {
    if (hooksApplied_) return;
    // Set before the loop, so a hook that reaches viewDidLoad again does not rerun the hooks.
    hooksApplied_ = true;
    // A copy, so a hook that registers another hook does not invalidate this loop; the new hook
    // does not run for this controller.
    const auto list = hooks();
    for (const auto& hook : list) hook(*this);
}

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        // Holds the controller during loading; shared_from_this throws std::bad_weak_ptr if no
        // shared pointer owns the controller yet.
        auto keep = shared_from_this();
        loadView();
        // Used only when a loadView override sets no view; unlike the base loadView, this view
        // gets no autoresizing mask.
        if (!view_) setView(std::make_shared<View>(Screen::mainScreen().bounds()));
        viewDidLoad();
        // Covers a subclass whose viewDidLoad skips the base; if the base ran, this does nothing.
        applyHooksOnce();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view's back-link is cleared only if it still names this controller, so a view
    // already taken by another controller keeps that link.
    if (view_ && view_->viewController_.lock().get() == this) view_->viewController_.reset();
    view_ = std::move(view);
    if (view_) view_->viewController_ = weak_from_this();
}

void ViewController::loadView() {
    if (!nibName_.empty() && Nib::exists(nibName_)) {
        // The first non-null top-level object of the nib becomes the view; a nib with none falls
        // through to the plain view below.
        for (const auto& object : Nib::instantiate(nibName_, shared_from_this())) {
            if (object) {
                setView(object);
                return;
            }
        }
    }
    auto view = std::make_shared<View>(Screen::mainScreen().bounds());
    view->autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;
    setView(view);
}

void ViewController::viewDidLoad() { applyHooksOnce(); }

void ViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem_.setTitle(title);
    if (tabBarItem_) tabBarItem_->title = std::move(title);
}

// Made on first request and seeded with the current title; after that, setTitle keeps it in step.
std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->title = title_;
    }
    return tabBarItem_;
}

std::shared_ptr<ViewController> ViewController::parentViewController() const {
    // Null when the parent is not owned by a shared pointer.
    return parent_ == nullptr ? nullptr : parent_->weak_from_this().lock();
}

void ViewController::adoptChild(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    // A child held by another parent is first removed there, which sends it
    // didMoveToParentViewController(nullptr). Adding it twice keeps one entry.
    if (child->parent_ != nullptr && child->parent_ != this) child->removeFromParentViewController();
    child->parent_ = this;
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) children_.push_back(child);
}

void ViewController::releaseChild(const std::shared_ptr<ViewController>& child) {
    if (!child) return;
    if (child->parent_ == this) child->parent_ = nullptr;
    std::erase(children_, child);
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child) return;
    child->willMoveToParentViewController(this);
    adoptChild(child);
}

void ViewController::removeFromParentViewController() {
    if (parent_ == nullptr) return;
    // releaseChild drops the parent's owning reference, which may be the last one. The parent is
    // copied first because releaseChild clears parent_.
    auto keep = shared_from_this();
    ViewController* parent = parent_;
    parent->releaseChild(keep);
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Presentation never sets parent_, so this walk stops at a presented controller.
    for (auto vc = parentViewController(); vc; vc = vc->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto vc = parentViewController(); vc; vc = vc->parentViewController()) {
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(vc)) return tab;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    std::shared_ptr<ViewController> vc = shared_from_this();
    while (auto parent = vc->parentViewController()) vc = parent;
    return vc;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    // Climbs the raw parent links to the outermost container, so a child inside a presented
    // container reports that container's presenter.
    const ViewController* vc = this;
    while (vc->parent_ != nullptr) vc = vc->parent_;
    return vc->presenting_.lock();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_) return out;
    for (const auto& child : children_) {
        // Only children whose views are loaded and placed inside this view take part; a child
        // whose view is detached gets no appearance calls.
        if (child->view_ && child->view_->isDescendantOfView(view_.get())) out.push_back(child);
    }
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A second begin in the same direction is ignored, so each will-call happens once per
        // pair. Appearing loads the view first.
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        auto keep = shared_from_this();
        view();
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
        core::NotificationCenter::defaultCenter().post(willDisappearNotification, this);
    }
    // Children start after this controller's own will-call, and so follow it.
    for (const auto& child : childViewControllersForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // With no transition pending, neither this controller nor its children are told anything.
        return;
    }
    for (const auto& child : childViewControllersForAppearance()) child->endAppearanceTransition();
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    // Refuses a null controller, a second presentation, self, and a controller already presented
    // elsewhere. presented_ owns the presented controller.
    if (!controller || presented_ || controller.get() == this || controller->presenting_.lock()) return;
    auto self = shared_from_this();
    presented_ = controller;
    controller->presenting_ = self;

    std::shared_ptr<Window> window = isViewLoaded() ? view_->window() : nullptr;
    // With neither the presenter's window nor a key window, the view is loaded but added nowhere;
    // the links are still set and the completion still runs.
    if (!window) window = Application::sharedApplication().keyWindow();
    const auto covered = rootAncestor();
    // Visibility is read on the outermost container. OverFullScreen leaves it Appeared, because
    // only full screen tells it to disappear.
    const bool onScreen = covered->isVisible();
    const bool full = controller->modalPresentationStyle == ModalPresentationStyle::FullScreen;

    auto presentedView = controller->view();
    // The begins come before the view joins the window and the ends after, so will-calls precede
    // the move and did-calls follow it.
    if (onScreen) {
        controller->beginAppearanceTransition(true, animated);
        if (full) covered->beginAppearanceTransition(false, animated);
    }
    if (window) {
        presentedView->setFrame(window->bounds());
        // Added last, so it covers the root view, which the window keeps at index 0.
        window->addSubview(presentedView);
    }
    if (onScreen) {
        if (full) covered->endAppearanceTransition();
        controller->endAppearanceTransition();
    }
    if (completion) completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    auto self = shared_from_this();
    // A controller that presents nothing asks its own presenter, so everything from itself upward
    // is dismissed.
    std::shared_ptr<ViewController> presenter = presented_ ? self : presentingViewController();
    if (!presenter) return;
    presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    auto self = shared_from_this();
    auto first = presented_;
    if (!first) return;
    // Everything presented above goes together; only the top one and the uncovered screen are told.
    std::vector<std::shared_ptr<ViewController>> chain;
    // If A presents B and B presents C, A's chain is [B, C] with C as top. One full-screen member
    // is enough to make the uncovered screen reappear.
    for (auto vc = first; vc; vc = vc->presented_) chain.push_back(vc);
    auto top = chain.back();
    const auto uncovered = rootAncestor();
    const bool full = std::any_of(chain.begin(), chain.end(), [](const auto& vc) {
        return vc->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    });
    const bool onScreen = top->isVisible();
    if (onScreen) {
        top->beginAppearanceTransition(false, animated);
        if (full) uncovered->beginAppearanceTransition(true, animated);
    }
    // Top down: endEditing(true) forces the first responder out before its view leaves the tree.
    // Controllers below the top become Disappeared without callbacks.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& vc = *it;
        if (vc->isViewLoaded()) {
            vc->view_->endEditing(true);
            vc->view_->removeFromSuperview();
        }
        if (vc != top) vc->appearance_ = Appearance::Disappeared;
        vc->presenting_.reset();
        vc->presented_.reset();
    }
    // This drops the presenter's owning reference; chain keeps each dismissed controller alive
    // until the final callbacks have run.
    presented_.reset();
    if (onScreen) {
        top->endAppearanceTransition();
        if (full) uncovered->endAppearanceTransition();
    }
    if (completion) completion();
}

bool ViewController::performSegueWithIdentifier(const std::string& identifier, const std::any& sender) {
    if (!storyboard_) return false;
    auto segue = storyboard_->segueFrom(*this, identifier);
    if (!segue) return false;
    auto keep = shared_from_this();
    // The destination is configured before perform shows it; keep holds this controller in case
    // the segue releases it.
    prepareForSegue(*segue, sender);
    segue->perform();
    return true;
}

void ViewController::touchesBegan(const std::vector<Touch>& t) {
    // When the view is unloaded or has no superview, the touches are dropped.
    if (auto parent = view_ ? view_->superview() : nullptr) parent->touchesBegan(t);
}
void ViewController::touchesMoved(const std::vector<Touch>& t) {
    if (auto parent = view_ ? view_->superview() : nullptr) parent->touchesMoved(t);
}
void ViewController::touchesEnded(const std::vector<Touch>& t) {
    if (auto parent = view_ ? view_->superview() : nullptr) parent->touchesEnded(t);
}
void ViewController::touchesCancelled(const std::vector<Touch>& t) {
    if (auto parent = view_ ? view_->superview() : nullptr) parent->touchesCancelled(t);
}

}  // namespace ui
