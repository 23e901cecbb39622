#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationItem.h"
#include "platform/ui/StatusBarStyle.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class Storyboard;
class StoryboardSegue;
class TabBarController;

enum RectEdge : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1 << 0,
    RectEdgeLeft = 1 << 1,
    RectEdgeBottom = 1 << 2,
    RectEdgeRight = 1 << 3,
    RectEdgeAll = 0xF,
};

enum class ModalPresentationStyle { FullScreen, OverFullScreen };

// A screen: it owns one view, made on first use (loadView, then viewDidLoad), and is told when the
// view appears and disappears. Controllers are made with std::make_shared and must be owned by a
// shared pointer before their view is asked for.
//
// viewDidLoad of this base class runs the registered view-did-load hooks, once per controller;
// a subclass calls it first, as the base. If a subclass does not, the hooks run right after its
// viewDidLoad returns, still once.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    using ViewDidLoadHook = std::function<void(ViewController&)>;

    ViewController();
    // A controller whose view comes from the nib of that name (see Nib), with this controller as owner.
    explicit ViewController(std::string nibName);
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Hooks every controller's view-did-load runs (the app registers its look here).
    static void addViewDidLoadHook(ViewDidLoadHook hook);
    bool viewDidLoadHooksApplied() const { return hooksApplied_; }

    // The view, loaded on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    const std::string& nibName() const { return nibName_; }

    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // Title: also the navigation item's title and the tab item's title.
    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }
    bool hidesBottomBarWhenPushed = false;
    unsigned edgesForExtendedLayout = RectEdgeAll;
    bool extendedLayoutIncludesOpaqueBars = false;
    bool automaticallyAdjustsScrollViewInsets = true;
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }

    // Containment. A container owns its children; a child knows its parent.
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    // The nearest navigation or tab bar controller up the parent chain (a presented controller's
    // chain ends at the presented one).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal presentation. Full-screen presentation covers the presenter's screen, which is told it
    // disappears; the completion runs once the new screen is in place. A controller already
    // presenting another presents nothing more.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents or, if it presents nothing, the presentation it is
    // part of. With nothing to dismiss it does nothing (and runs no completion).
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    // The presenter of this controller or of the container it is in.
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;

    // Appearance, driven by windows and containers: each begin/end pair calls will/did once.
    // Posted on the default notification centre, with the controller as sender, right after its
    // viewWillDisappear: what a screen started can end with it without the screen's own code.
    static constexpr const char* willDisappearNotification = "ViewControllerWillDisappearNotification";
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return appearance_ == Appearance::Appeared; }
    // Appeared, or on its way there.
    bool isAppearingOrVisible() const { return appearance_ == Appearance::Appearing || isVisible(); }
    // The children whose views are on screen when this controller's view is.
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;

    // Storyboards and segues.
    std::shared_ptr<Storyboard> storyboard() const { return storyboard_; }
    const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
    // Runs the segue that this controller's storyboard scene has under the identifier: makes the
    // destination, calls prepareForSegue, then pushes or presents. Answers whether there was one.
    bool performSegueWithIdentifier(const std::string& identifier, const std::any& sender = {});
    virtual void prepareForSegue(StoryboardSegue& /*segue*/, const std::any& /*sender*/) {}
    virtual bool shouldPerformSegueWithIdentifier(const std::string& /*identifier*/, const std::any& /*sender*/) {
        return true;
    }

    // Touches that reach the controller's view go on to the view's superview.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

protected:
    // The controller that is the outermost container of this one.
    std::shared_ptr<ViewController> rootAncestor();
    // Called by containers when a child joins or leaves (the children list is theirs to order).
    void adoptChild(const std::shared_ptr<ViewController>& child);
    void releaseChild(const std::shared_ptr<ViewController>& child);
    std::vector<std::shared_ptr<ViewController>>& mutableChildren() { return children_; }

private:
    friend class Storyboard;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void applyHooksOnce();
    void dismissPresented(bool animated, std::function<void()> completion);

    std::string nibName_;
    std::shared_ptr<View> view_;
    bool hooksApplied_ = false;
    std::string title_;
    NavigationItem navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    // Raw, because a container adopts its first children in its own constructor; the parent
    // clears it in its destructor or when the child leaves.
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    std::shared_ptr<Storyboard> storyboard_;
    std::string storyboardIdentifier_;
};

}  // namespace ui
