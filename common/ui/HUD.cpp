#include "common/ui/HUD.h"

#include <algorithm>
#include <cmath>

#include "common/ui/GlowButton.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toast.h"

namespace {

// The screen the latest toast went to, for removeToast. Held weakly: a screen's view is its
// controller's, so a dismissed screen goes whole and leaves nothing behind here.
std::weak_ptr<ui::View>& toastView() {
    static std::weak_ptr<ui::View> view;
    return view;
}

// The screen of the latest indicator shown, for hideUIBlockingIndicator; held weakly as above.
std::weak_ptr<ui::View>& indicatorView() {
    static std::weak_ptr<ui::View> view;
    return view;
}

void setNetworkActivity(bool on) { ui::Application::sharedApplication().networkActivityIndicatorVisible = on; }

// Replaces the indicator on the top-most screen with a spinning one that goes by itself after the
// delay. The delayed hide belongs to that indicator alone, so it never reaches a newer one.
std::shared_ptr<ui::ProgressHUD> showSpinning(const std::optional<std::string>& text, double selfHideSeconds) {
    setNetworkActivity(true);
    auto view = HUD::rootView();
    if (!view) return nullptr;
    indicatorView() = view;
    ui::ProgressHUD::hideHUDForView(view, true);
    auto hud = ui::ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(ui::ProgressHUDMode::Indeterminate);
    hud->setLabelText(text.value_or(HUD::defaultIndicatorText));
    hud->hide(true, selfHideSeconds);
    return hud;
}

}  // namespace

std::shared_ptr<ui::View> HUD::rootView() { return ui::Application::sharedApplication().topMostView(); }

void HUD::showToast(const std::optional<std::string>& text) {
    auto view = rootView();
    toastView() = view;
    if (!view) return;
    view->endEditing(false);
    ui::Toast::hideToastActivity(view);
    if (text) ui::Toast::showToast(view, *text, toastDuration, ui::ToastPosition::Bottom, toastTag);
}

std::shared_ptr<ui::View> HUD::getCurrentToast(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    for (const auto& subview : view->subviews()) {
        if (subview->tag == toastTag) return subview;
    }
    return nullptr;
}

void HUD::removeToast() {
    if (auto toast = getCurrentToast(toastView().lock())) toast->removeFromSuperview();
}

std::shared_ptr<ui::ProgressHUD> HUD::showUIBlockingIndicator() { return showUIBlockingIndicatorWithText(std::nullopt); }

std::shared_ptr<ui::ProgressHUD> HUD::showUIBlockingIndicatorWithText(const std::optional<std::string>& text) {
    return showSpinning(text, indicatorSelfHideSeconds);
}

std::shared_ptr<ui::ProgressHUD> HUD::showUIBlockingIndicatorWithText2(const std::optional<std::string>& text, int seconds) {
    return showSpinning(text, seconds);
}

std::shared_ptr<ui::ProgressHUD> HUD::showUIBlockingIndicatorWithText(const std::optional<std::string>& text, int seconds) {
    auto hud = showSpinning(text, indicatorSelfHideSeconds);
    setNetworkActivity(false);
    if (!hud) return nullptr;
    hud->setCustomView(std::make_shared<ui::View>(ui::Rect{0, 0, 37, 37}));
    hud->setMode(ui::ProgressHUDMode::Determinate);
    // The indicator keeps one delayed hide, so the earlier of the two deadlines is the one to keep.
    hud->hide(true, std::min<double>(seconds, indicatorSelfHideSeconds));
    return hud;
}

std::shared_ptr<ui::ProgressHUD> HUD::showAlertWithTitle(const std::string& title, const std::string& text) {
    return showAlertWithTitle(title, text, nullptr, nullptr);
}

std::shared_ptr<ui::ProgressHUD> HUD::showAlertWithTitle(const std::string& title, const std::string& text,
                                                         const std::shared_ptr<void>& target, ui::Control::Action action) {
    hideUIBlockingIndicator();
    auto view = rootView();
    if (!view) return nullptr;
    indicatorView() = view;
    auto hud = ui::ProgressHUD::showHUDAddedTo(view, true);
    hud->setLabelText(title);
    hud->setDetailsLabelText(text);

    auto button = GlowButton::buttonWithType(ui::ButtonType::Custom);
    if (target && action) {
        // Like any target of a control, the target is not kept alive by the button.
        std::weak_ptr<void> weakTarget = target;
        button->addTarget(
            [weakTarget, action = std::move(action)](ui::Control& sender) {
                if (auto alive = weakTarget.lock()) action(sender);
            },
            ui::ControlEventTouchUpInside);
    } else {
        std::weak_ptr<ui::ProgressHUD> weakHud = hud;
        button->addTarget(
            [weakHud](ui::Control&) {
                if (auto box = weakHud.lock()) box->hide(true);
            },
            ui::ControlEventTouchUpInside);
    }
    auto image = ui::Image::imageNamed("check_sel");
    button->setImage(image, ui::ControlStateNormal);
    const ui::Size size = image ? image->size() : ui::Size{};
    button->setFrame({0, 0, size.width, size.height});

    hud->setCustomView(button);
    hud->setMode(ui::ProgressHUDMode::CustomView);
    hud->removeFromSuperViewOnHide = true;
    return hud;
}

void HUD::hideUIBlockingIndicator() {
    if (auto view = indicatorView().lock()) ui::ProgressHUD::hideHUDForView(view, true);
    setNetworkActivity(false);
}

void HUD::hideUIBlockingIndicator(const std::shared_ptr<ui::ProgressHUD>& indicator) {
    if (!indicator || indicator->isHiding()) return;
    indicator->hide(true);
    if (!ui::ProgressHUD::HUDForView(indicatorView().lock())) setNetworkActivity(false);
}

std::shared_ptr<ui::ProgressHUD> HUD::showUIBlockingProgressIndicatorWithText(const std::optional<std::string>& text,
                                                                              float progress) {
    hideUIBlockingIndicator();
    auto view = rootView();
    if (!view) return nullptr;
    indicatorView() = view;
    auto hud = ui::ProgressHUD::showHUDAddedTo(view, true);
    if (text) hud->setLabelText(*text);
    hud->setMode(ui::ProgressHUDMode::Determinate);
    hud->setProgress(std::isnan(progress) ? 0.0 : progress);
    hud->removeFromSuperViewOnHide = true;
    return hud;
}
