/*
 * Builds a drawn navigation bar whose geometry follows the screen width. The static factories make
 * picture buttons whose insets centre the picture in the 50 × 40 slot. create builds the bar first
 * and calls initUI afterwards, because initUI needs shared_from_this. Buttons enter the left and
 * right slots through placeInSlot, which takes the previous button off the bar. Cover views hide
 * the bar's items through hideOriginalBarItem, and the back button pops the navigation stack of
 * the weakly held parent screen.
 */
#include "shell/app/CustomNaviBarView.h"

#include "common/ui/UtilityFunc.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace {

// Read on each call, so every frame follows the current screen width.
double screenWidth() { return ui::Screen::mainScreen().bounds().size.width; }

// Half the free space on a side, once there are at least 2 points of it.
double centringInset(double slot, double picture) {
    // For a 50-wide slot and a 30-wide picture, free = 10 and the inset is 5; a 47-wide picture
    // gives 1.5, so 0.
    const double free = (slot - picture) / 2;
    return free >= 2 ? free / 2 : 0;
}

}  // namespace

// The right slot sits 60 from the right edge; the title spans from 65 to 65 short of the right
// edge, so a width of 375 gives it 245.
ui::Rect CustomNaviBarView::rightBtnFrame() { return {screenWidth() - 60, 22, 50, 40}; }
ui::Rect CustomNaviBarView::titleViewFrame() { return {65, 22, screenWidth() - 130, 40}; }
ui::Size CustomNaviBarView::barSize() { return {screenWidth(), 0}; }

std::shared_ptr<ui::Button> CustomNaviBarView::createImgNaviBarBtnByImgNormal(const std::string& normal,
                                                                             const std::optional<std::string>& highlight,
                                                                             const std::optional<std::string>& selected,
                                                                             Action action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const auto picture = ui::Image::imageNamed(normal);
    const auto pictureFor = [&](const std::optional<std::string>& name) {
        // nullopt falls back to the normal picture; a given name is looked up as it stands.
        return name ? ui::Image::imageNamed(*name) : picture;
    };
    button->setImage(picture, ui::ControlStateNormal);
    button->setImage(pictureFor(highlight), ui::ControlStateHighlighted);
    button->setImage(pictureFor(selected), ui::ControlStateSelected);
    // With no normal picture the size is zero, so the insets become 12.5 across and 10 down.
    const auto size = picture ? picture->size() : ui::Size{};
    const double h = centringInset(barBtnSize().width, size.width);
    const double v = centringInset(barBtnSize().height, size.height);
    button->imageEdgeInsets = {v, h, v, h};
    // The negative left inset moves the title back by the picture's width, over the picture.
    button->titleEdgeInsets = {v, -size.width, v, h};
    if (action) button->addTarget([action](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    return button;
}

std::shared_ptr<ui::Button> CustomNaviBarView::createImgNaviBarBtnByImgNormal(const std::string& normal,
                                                                             const std::optional<std::string>& highlight,
                                                                             Action action) {
    // The selected state gets the normal picture.
    return createImgNaviBarBtnByImgNormal(normal, highlight, normal, std::move(action));
}

std::shared_ptr<ui::Button> CustomNaviBarView::createNormalNaviBarBtnByTitle(const std::string& title, Action action) {
    auto button = createImgNaviBarBtnByImgNormal("nav_button", std::string("nav_button_h"), std::move(action));
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->setTitleColor(ui::Color::rgb255(10, 10, 10), ui::ControlStateNormal);
    UtilityFunc::label(button->titleLabel(), 8, 1);
    return button;
}

std::shared_ptr<CustomNaviBarView> CustomNaviBarView::create(ui::Rect frame) {
    // Two-step construction: shared_from_this only works once a shared_ptr owns the bar, so initUI
    // cannot run in the constructor.
    auto bar = std::make_shared<CustomNaviBarView>(frame);
    bar->initUI();
    return bar;
}

void CustomNaviBarView::initUI() {
    setBackgroundColor(ui::Color::clearColor());
    // The bar owns its back button, so the button's action holds the bar weakly to avoid a
    // reference cycle.
    auto weak = std::weak_ptr(std::static_pointer_cast<CustomNaviBarView>(shared_from_this()));
    m_btnBack_ = createImgNaviBarBtnByImgNormal("quoll_back_up", std::string("NaviBtn_Back_H"), [weak] {
        if (auto bar = weak.lock()) bar->btnBack();
    });
    // The title takes its frame from the screen width, not from the bar's frame.
    m_labelTitle_ = std::make_shared<ui::Label>(titleViewFrame());
    m_labelTitle_->setBackgroundColor(ui::Color::clearColor());
    m_labelTitle_->setTextColor(ui::Color::whiteColor());
    m_labelTitle_->setFont(ui::Font::boldSystemFontOfSize(19));
    m_labelTitle_->textAlignment = ui::TextAlignment::Center;
    // The background takes the bar's bounds at the moment of creation.
    m_imgViewBg_ = std::make_shared<ui::ImageView>(bounds());
    m_imgViewBg_->setImage(ui::Image::imageNamed("NaviBar_Bg"));
    m_imgViewBg_->contentMode = ui::ContentMode::ScaleToFill;
    // Background first, then the title, then the slot buttons, so the buttons draw on top.
    addSubview(m_imgViewBg_);
    addSubview(m_labelTitle_);
    // The back button and the left slot are the same object until setLeftBtn replaces it, which
    // also takes the back button off the bar.
    setLeftBtn(m_btnBack_);
}

void CustomNaviBarView::placeInSlot(std::shared_ptr<ui::Button>& slot, std::shared_ptr<ui::Button> button, ui::Rect frame) {
    // The old button leaves first; passing the button already in the slot removes it and adds it
    // again.
    if (slot) slot->removeFromSuperview();
    slot = std::move(button);
    if (!slot) return;
    slot->setFrame(frame);
    addSubview(slot);
}

void CustomNaviBarView::setLeftBtn(std::shared_ptr<ui::Button> button) { placeInSlot(m_btnLeft_, std::move(button), leftBtnFrame()); }

void CustomNaviBarView::setRightBtn(std::shared_ptr<ui::Button> button) {
    placeInSlot(m_btnRight_, std::move(button), rightBtnFrame());
}

void CustomNaviBarView::btnBack() {
    // With no parent, or a parent outside a navigation controller, nothing happens.
    auto parent = m_viewCtrlParent();
    if (auto navigation = parent ? parent->navigationController() : nullptr) navigation->popViewControllerAnimated(true);
}

void CustomNaviBarView::showCoverView(const std::shared_ptr<ui::View>& view, bool animation) {
    if (!view) return;
    // The items are hidden without animation before the cover goes on.
    hideOriginalBarItem(true, false);
    // Detaches the view from any earlier parent, so it enters this bar at 0.4 alpha and rises to
    // 1.
    view->removeFromSuperview();
    view->setAlpha(0.4);
    addSubview(view);
    if (animation) {
        ui::View::animate(0.2, [view] { view->setAlpha(1); });
    } else {
        view->setAlpha(1);
    }
}

void CustomNaviBarView::showCoverViewOnTitleView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    m_labelTitle_->setHidden(true);
    view->removeFromSuperview();
    const auto title = m_labelTitle_->frame();
    // A title frame of {65, 22, 245, 40} gives the cover {75, 26, 225, 32}.
    view->setFrame({title.origin.x + 10, title.origin.y + 4, title.size.width - 20, title.size.height - 8});
    addSubview(view);
}

void CustomNaviBarView::hideCoverView(const std::shared_ptr<ui::View>& view) {
    hideOriginalBarItem(false, false);
    // Only a direct child of this bar is removed; a null view only brings the items back.
    if (view && view->superview().get() == this) view->removeFromSuperview();
}

void CustomNaviBarView::hideOriginalBarItem(bool hide, bool animated) {
    // Empty slots are skipped; the back button is listed twice while it still sits in the left
    // slot.
    std::vector<std::shared_ptr<ui::View>> items;
    for (const std::shared_ptr<ui::View>& item :
         {std::static_pointer_cast<ui::View>(m_btnLeft_), std::static_pointer_cast<ui::View>(m_btnBack_),
          std::static_pointer_cast<ui::View>(m_btnRight_), std::static_pointer_cast<ui::View>(m_labelTitle_)}) {
        if (item) items.push_back(item);
    }
    if (!animated) {
        for (const auto& item : items) item->setHidden(hide);
        return;
    }
    // The alpha changes over the animation, and the hidden flags are set only in its completion.
    ui::View::animate(
        0.3,
        [items, hide] {
            for (const auto& item : items) item->setAlpha(hide ? 0 : 1);
        },
        [items, hide](bool) {
            for (const auto& item : items) item->setHidden(hide);
        });
}
