/*
 * Base screen behaviour. On load it sets a white background, the status-bar offset from the system
 * version, and a cache-file path named after the dynamic class. On each appearance it makes itself
 * the delegate of the weakly held scroll view, when one is set. The two bar-button makers build
 * buttons whose taps reach navigationItemLeftTapped or navigationItemRightTapped through a weak
 * capture, and these run whichever block is stored at tap time.
 */
#include "common/ui/SORefreshViewController.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "common/ui/HUD.h"
#include "common/util/GToolUtil.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceInfo.h"

namespace {

// The class's own name, without namespaces, as the runtime knows it.
std::string classNameOf(const std::type_info& type) {
    // __cxa_demangle returns memory from malloc, hence std::free below; on failure the status is
    // nonzero and the mangled name is kept.
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Keeps only what follows the last "::", so "app::GoodsList" becomes "GoodsList".
    if (const auto at = name.rfind("::"); at != std::string::npos) name.erase(0, at + 2);
    return name;
}

}  // namespace

SORefreshViewController::SORefreshViewController(std::string title) { setTitle(std::move(title)); }

void SORefreshViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The version text is read as a number: "6.1" gives 20 and "7.0" gives 0.
    orginTop_ = core::doubleFromText(device::DeviceInfo::current().systemVersion) >= 7.0 ? 0.0 : 20.0;
    // typeid of *this gives the dynamic type, so each subclass gets its own file, such as "<cache
    // folder>/GoodsList.db".
    _dataCachefile = GToolUtil::getAppSelfCacheFolder().string() + "/" + classNameOf(typeid(*this)) + ".db";
}

void SORefreshViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto scrollView = scrollContentView.lock();
    if (!scrollView) return;
    // shared_from_this requires the screen to be owned by a shared pointer; the cast reaches the
    // class so that it converts to its scroll-delegate base.
    std::shared_ptr<ui::ScrollViewDelegate> self = std::static_pointer_cast<SORefreshViewController>(shared_from_this());
    scrollView->setScrollDelegate(self);
    scrollView->tag = scrollContentViewTag;
    scrollView->delaysContentTouches = false;
}

std::shared_ptr<ui::Button> SORefreshViewController::setNaviBarRightItem(const std::string& title, BarEvent block) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 80, 40});
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    // Weak, so a button kept by the screen's views does not keep the screen alive; a tap after the
    // screen has gone does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addTarget(
        this, "navigationItemRightTapped:",
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<SORefreshViewController>(weak.lock())) self->navigationItemRightTapped();
        },
        ui::ControlEventTouchUpInside);
    // The tap reads the member when it fires, so a later call changes what earlier right buttons
    // run as well.
    naviRightBarEvent = std::move(block);
    return button;
}

std::shared_ptr<ui::Button> SORefreshViewController::setNaviBarLeftItem(const std::string& title, BarEvent block) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The width comes from the freshly made button's own frame; the caller sets the real width.
    button->setFrame({0, 0, button->frame().width(), 40});
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
    button->setBackgroundImage(ui::Image::imageNamed("btnBuyNormal"), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addTarget(
        this, "navigationItemLeftTapped:",
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<SORefreshViewController>(weak.lock())) self->navigationItemLeftTapped();
        },
        ui::ControlEventTouchUpInside);
    naviLeftBarEvent = std::move(block);
    return button;
}

void SORefreshViewController::navigationItemLeftTapped() {
    if (!naviLeftBarEvent) return;
    // Copied first, so the block may replace or clear the member while it runs without destroying
    // itself.
    const BarEvent event = naviLeftBarEvent;
    event();
}

void SORefreshViewController::navigationItemRightTapped() {
    if (!naviRightBarEvent) return;
    const BarEvent event = naviRightBarEvent;
    event();
}

void SORefreshViewController::showNoNetHintView(bool show) {
    // Passing false does nothing.
    if (show) HUD::hideUIBlockingIndicator();
}
