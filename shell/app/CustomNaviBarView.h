#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {
class ViewController;
}

// A hand-made navigation bar: a stretched background picture, a back button, a left and a right
// button slot and a centred title, with fixed geometry from the screen width. A cover view can lie
// over the whole bar (hiding its items) or over the title only. Main thread.
class CustomNaviBarView : public ui::View {
public:
    using Action = std::function<void()>;

    static ui::Size barBtnSize() { return {50, 40}; }
    static ui::Rect leftBtnFrame() { return {10, 22, 50, 40}; }
    static ui::Rect rightBtnFrame();
    static ui::Rect titleViewFrame();
    static ui::Size barSize();

    // A picture button for a slot: the pictures of the normal, highlighted and selected states
    // (a missing name takes the normal picture), centred in the 50 × 40 slot by its insets.
    static std::shared_ptr<ui::Button> createImgNaviBarBtnByImgNormal(const std::string& normal,
                                                                      const std::optional<std::string>& highlight,
                                                                      const std::optional<std::string>& selected,
                                                                      Action action);
    static std::shared_ptr<ui::Button> createImgNaviBarBtnByImgNormal(const std::string& normal,
                                                                      const std::optional<std::string>& highlight,
                                                                      Action action);
    // A titled button over the bar-button picture; the title shrinks to fit down to 8 points.
    static std::shared_ptr<ui::Button> createNormalNaviBarBtnByTitle(const std::string& title, Action action);

    // A bar with its background, title and back button.
    static std::shared_ptr<CustomNaviBarView> create(ui::Rect frame);
    explicit CustomNaviBarView(ui::Rect frame) : ui::View(frame) {}

    std::shared_ptr<ui::Image> m_background() const { return m_imgViewBg_->image(); }
    void setM_background(std::shared_ptr<ui::Image> image) { m_imgViewBg_->setImage(std::move(image)); }
    void setTitle(const std::string& title) { m_labelTitle_->setText(title); }
    std::string naviBarTitle() const { return m_labelTitle_->text(); }
    // Replaces the button of the slot (none empties it); the one there before leaves the bar.
    void setLeftBtn(std::shared_ptr<ui::Button> button);
    void setRightBtn(std::shared_ptr<ui::Button> button);
    // Pops the parent screen's navigation stack, when a parent screen is set.
    void btnBack();

    // Lays `view` over the bar, hiding the bar's items; it fades in over 0.2 s when animated.
    void showCoverView(const std::shared_ptr<ui::View>& view, bool animation);
    void showCoverView(const std::shared_ptr<ui::View>& view) { showCoverView(view, false); }
    // Lays `view` over the title (inset by 10 points across and 4 down), hiding the title.
    void showCoverViewOnTitleView(const std::shared_ptr<ui::View>& view);
    // Shows every item again and takes `view` off the bar when it is on it.
    void hideCoverView(const std::shared_ptr<ui::View>& view);
    // Hides or shows the left, back and right buttons and the title; animated, over 0.3 s, the
    // hidden flags change when the fade ends.
    void hideOriginalBarItem(bool hide, bool animated);

    const std::shared_ptr<ui::Button>& m_btnBack() const { return m_btnBack_; }
    const std::shared_ptr<ui::Label>& m_labelTitle() const { return m_labelTitle_; }
    const std::shared_ptr<ui::ImageView>& m_imgViewBg() const { return m_imgViewBg_; }
    const std::shared_ptr<ui::Button>& m_btnLeft() const { return m_btnLeft_; }
    const std::shared_ptr<ui::Button>& m_btnRight() const { return m_btnRight_; }
    std::shared_ptr<ui::ViewController> m_viewCtrlParent() const { return m_viewCtrlParent_.lock(); }
    void setM_viewCtrlParent(const std::shared_ptr<ui::ViewController>& parent) { m_viewCtrlParent_ = parent; }

private:
    void initUI();
    void placeInSlot(std::shared_ptr<ui::Button>& slot, std::shared_ptr<ui::Button> button, ui::Rect frame);

    std::shared_ptr<ui::Button> m_btnBack_;
    std::shared_ptr<ui::Label> m_labelTitle_;
    std::shared_ptr<ui::ImageView> m_imgViewBg_;
    std::shared_ptr<ui::Button> m_btnLeft_;
    std::shared_ptr<ui::Button> m_btnRight_;
    std::weak_ptr<ui::ViewController> m_viewCtrlParent_;
};
