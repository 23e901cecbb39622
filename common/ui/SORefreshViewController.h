#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// The base screen of the web container, the goods list and the QR code page: navigation-bar
// buttons that run blocks, reload hooks for subclasses, a load-failure flag, the no-network hint
// and a per-class cache file path.
class SORefreshViewController : public ui::ViewController,
                                public ui::ScrollViewDelegate,
                                public ui::GestureRecognizerDelegate {
public:
    using BarEvent = std::function<void()>;

    // Tag the configured scroll view gets.
    static constexpr int scrollContentViewTag = 101;

    SORefreshViewController() = default;
    // initWIthTitle: a plain screen with the title.
    explicit SORefreshViewController(std::string title);

    // Set and read by subclasses; the base never changes it.
    bool bLoadDataFailed = false;
    // Run when the left or right bar button made here is tapped. They should hold the screen weakly.
    BarEvent naviLeftBarEvent;
    BarEvent naviRightBarEvent;
    // When a subclass sets it, every appearance makes this screen its delegate, tags it and turns
    // off its delay of content touches.
    std::weak_ptr<ui::ScrollView> scrollContentView;
    // The top offset under the status bar for hand-made layouts: 20 before system 7, else 0.
    double orginTop() const { return orginTop_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // An 80 x 40 button titled in white (system font 15) whose tap runs the block, which replaces
    // the earlier right block. The caller places the button.
    std::shared_ptr<ui::Button> setNaviBarRightItem(const std::string& title, BarEvent block);
    // A button 40 high over "btnBuyNormal", titled in black (system font 14), whose tap runs the
    // block. The caller sizes its width and places it.
    std::shared_ptr<ui::Button> setNaviBarLeftItem(const std::string& title, BarEvent block);
    void navigationItemLeftTapped();
    void navigationItemRightTapped();

    // The network is missing: the blocking indicator goes.
    virtual void showNoNetHintView(bool show);

    // Hooks for subclasses; the overlay's retry of the web container calls ReloadData.
    virtual void ReloadData() {}
    virtual void ReloadDataMore() {}
    void scrollViewDidScroll(ui::ScrollView&) override {}
    virtual void scrollToHideTabBar(bool /*hide*/) {}

protected:
    // "<cache folder>/<class name>.db", set on view load; kept for subclasses.
    std::string _dataCachefile;

private:
    double orginTop_ = 0;
};
