#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"
#include "shell/app/CustomNaviBarView.h"

// A base screen that owns a hand-made navigation bar and forwards the bar's operations to it.
// The base never makes the bar; a screen that wants one sets it, and without one every bar
// operation does nothing.
class CustomViewController : public ui::ViewController {
public:
    ~CustomViewController() override;

    void viewDidLoad() override;
    // Brings a shown bar in front of the screen's other views.
    void viewWillAppear(bool animated) override;
    void bringNaviBarToTopmost();
    void hideNaviBar(bool hidden);

    void setNaviBarTitle(const std::string& title);
    // The bar's title; nothing without a bar.
    std::optional<std::string> naviBarTitle() const;
    void setNaviBarLeftBtn(std::shared_ptr<ui::Button> button);
    void setNaviBarRightBtn(std::shared_ptr<ui::Button> button);
    void naviBarAddCoverView(const std::shared_ptr<ui::View>& view);
    void naviBarAddCoverViewOnTitleView(const std::shared_ptr<ui::View>& view);
    void naviBarRemoveCoverView(const std::shared_ptr<ui::View>& view);
    // Turns the back swipe of the app's navigation controller on or off.
    void navigationCanDragBack(bool canDragBack);

    const std::shared_ptr<CustomNaviBarView>& m_viewNaviBar() const { return m_viewNaviBar_; }

protected:
    void setM_viewNaviBar(std::shared_ptr<CustomNaviBarView> bar) { m_viewNaviBar_ = std::move(bar); }

private:
    std::shared_ptr<CustomNaviBarView> m_viewNaviBar_;
};
