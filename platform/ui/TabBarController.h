#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

// Tabs of controllers with a bar at the bottom. The selected one's view fills the space above
// the bar; the bar hides while the selected tab's navigation stack holds a controller that hides
// the bottom bar when pushed. Selecting by code does not ask the delegate; a tap on the bar does.
class TabBarController : public ViewController {
public:
    TabBarController() = default;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    std::weak_ptr<TabBarControllerDelegate> delegate;

    std::shared_ptr<TabBar> tabBar();
    // A tap on the tab at the index: asks the delegate, selects, tells the delegate.
    void userSelectedIndex(int index);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

private:
    bool bottomBarHidden() const;
    void syncBar();

    std::shared_ptr<TabBar> bar_;
    int selected_ = -1;
};

}  // namespace ui
