#pragma once

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

// A stack of controllers with a bar on top; the top one's view fills the rest of the screen (or
// all of it when the bar is hidden or the controller extends under it). Push, pop and their
// appearance calls complete at once, animated or not. Subclass it for an app's own look.
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    // The navigation controller whose top screen is on show under `root`: down through what is
    // presented, the selected tab and pushed containers; nothing when none is on show.
    static std::shared_ptr<NavigationController> visibleIn(std::shared_ptr<ViewController> root);

    // A controller already in the stack, or a navigation controller, is not pushed.
    virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Nothing when only the root is left.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                             bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The swipe from the left edge that pops (recorded; the stand-in has no edge swipe).
    bool interactivePopGestureEnabled = true;

    // Where the top controller's view goes.
    Rect contentFrameFor(const ViewController& controller) const;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

private:
    void replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    void syncBar();
    void stackDidChange();

    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
};

}  // namespace ui
