/*
 * The base controller for the shell's screens. On load it turns off layout under the bars (7.0 and
 * later) and puts the "GlobalBg" picture behind everything. The bar methods forward to the view
 * held in m_viewNaviBar_ and do nothing while it is null. The back-swipe switch reaches the
 * navigation controller only when the screen sits in a CustomNavigationController.
 */
#include "shell/app/CustomViewController.h"

#include "common/ui/UtilityFunc.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/ImageView.h"
#include "shell/app/CustomNavigationController.h"

CustomViewController::~CustomViewController() { UtilityFunc::cancelPerformRequestAndNotification(this); }

void CustomViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (core::doubleFromText(device::DeviceInfo::current().systemVersion) >= 7.0) {
        // Content then starts below the bars and scroll views keep their own insets.
        edgesForExtendedLayout = ui::RectEdgeNone;
        automaticallyAdjustsScrollViewInsets = false;
    }
    // The screen's background picture, behind everything else.
    if (auto picture = ui::Image::imageNamed("GlobalBg")) {
        auto background = std::make_shared<ui::ImageView>(picture);
        background->setFrame(view()->bounds());
        background->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
        // Index 0 puts the picture behind every subview, and the flexible size mask keeps it
        // filling the view.
        view()->insertSubview(background, 0);
    }
}

void CustomViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Subviews added during loading may cover the bar, so a visible bar is brought forward each
    // time the screen appears.
    if (m_viewNaviBar_ && !m_viewNaviBar_->isHidden()) view()->bringSubviewToFront(m_viewNaviBar_);
}

void CustomViewController::bringNaviBarToTopmost() {
    if (m_viewNaviBar_) view()->bringSubviewToFront(m_viewNaviBar_);
}

void CustomViewController::hideNaviBar(bool hidden) {
    if (m_viewNaviBar_) m_viewNaviBar_->setHidden(hidden);
}

void CustomViewController::setNaviBarTitle(const std::string& title) {
    if (m_viewNaviBar_) m_viewNaviBar_->setTitle(title);
}

std::optional<std::string> CustomViewController::naviBarTitle() const {
    // nullopt tells "no bar" apart from an empty title.
    if (!m_viewNaviBar_) return std::nullopt;
    return m_viewNaviBar_->naviBarTitle();
}

void CustomViewController::setNaviBarLeftBtn(std::shared_ptr<ui::Button> button) {
    if (m_viewNaviBar_) m_viewNaviBar_->setLeftBtn(std::move(button));
}

void CustomViewController::setNaviBarRightBtn(std::shared_ptr<ui::Button> button) {
    if (m_viewNaviBar_) m_viewNaviBar_->setRightBtn(std::move(button));
}

void CustomViewController::naviBarAddCoverView(const std::shared_ptr<ui::View>& view) {
    // The cover fades in over the whole bar; a null view is ignored here, while removal passes
    // null through so the items reappear.
    if (view && m_viewNaviBar_) m_viewNaviBar_->showCoverView(view, true);
}

void CustomViewController::naviBarAddCoverViewOnTitleView(const std::shared_ptr<ui::View>& view) {
    if (view && m_viewNaviBar_) m_viewNaviBar_->showCoverViewOnTitleView(view);
}

void CustomViewController::naviBarRemoveCoverView(const std::shared_ptr<ui::View>& view) {
    if (m_viewNaviBar_) m_viewNaviBar_->hideCoverView(view);
}

void CustomViewController::navigationCanDragBack(bool canDragBack) {
    // A plain navigation controller, or none, leaves the back swipe untouched.
    if (auto navigation = std::dynamic_pointer_cast<CustomNavigationController>(navigationController())) {
        navigation->navigationCanDragBack(canDragBack);
    }
}
