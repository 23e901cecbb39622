/*
 * Builds the no-network overlay in code, registering that builder as the interface resource the
 * first time view() asks for it, and wires its two buttons to the overlay's own actions through a
 * weak reference. Retry runs the stored completion block, settings pushes the help page onto the
 * navigation controller of the first screen above the overlay, and each layout pass gives both
 * buttons their accent border.
 */
#include "common/ui/NoNetworkView.h"

#include "common/ui/NoNetworkViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* overlayNib = "NoNetworkView";
const ui::Color accent = ui::Color::rgb255(54, 202, 138);

// The app's own overlay: a picture, two lines of text and the two buttons, centred across the
// screen's width.
std::vector<std::shared_ptr<ui::View>> buildOverlay(const std::shared_ptr<ui::ViewController>&) {
    // Every position comes from the screen's bounds at build time; the autoresizing masks keep
    // things centred when the overlay is later resized.
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double w = screen.width();
    const double top = screen.height() * 0.25;
    const unsigned centred = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin;

    auto overlay = std::make_shared<NoNetworkView>(screen);
    overlay->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
    overlay->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;

    auto picture = std::make_shared<ui::ImageView>(ui::Rect{(w - 80) / 2, top, 80, 80});
    picture->setImage(ui::Image::imageNamed("NoNetwork"));
    picture->autoresizingMask = centred;
    overlay->addSubview(picture);

    const auto addLine = [&](const char* text, double y, double size, ui::Color color) {
        auto label = std::make_shared<ui::Label>(ui::Rect{20, y, w - 40, 24});
        label->setText(text);
        label->setFont(ui::Font::systemFontOfSize(size));
        label->setTextColor(color);
        label->textAlignment = ui::TextAlignment::Center;
        label->autoresizingMask = ui::AutoresizingFlexibleWidth;
        overlay->addSubview(label);
    };
    addLine("网络连接失败", top + 100, 17, ui::Color::rgb255(51, 51, 51));
    addLine("请检查网络设置后重试", top + 128, 14, ui::Color::rgb255(153, 153, 153));

    std::weak_ptr<NoNetworkView> weak = overlay;
    const auto addButton = [&](const char* title, const char* selector, double x, void (NoNetworkView::*action)()) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({x, top + 176, 120, 40});
        button->setTitle(std::string(title), ui::ControlStateNormal);
        button->setTitleColor(accent, ui::ControlStateNormal);
        button->setBackgroundColor(ui::Color::whiteColor());
        button->autoresizingMask = centred;
        // The action holds the overlay only weakly, so a button the overlay owns does not keep it
        // alive through its own closure.
        button->addTarget(
            overlay.get(), selector,
            [weak, action](ui::Control&) {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            ui::ControlEventTouchUpInside);
        overlay->addSubview(button);
        return button;
    };
    // The buttons sit 20 points apart, mirrored about the centre: with w = 375 the retry button
    // spans 57.5 to 177.5 and the settings button 197.5 to 317.5.
    overlay->retryButton = addButton("重新加载", "didPressRetry:", w / 2 - 130, &NoNetworkView::didPressRetry);
    overlay->settingButton = addButton("设置网络", "didPressSetting:", w / 2 + 10, &NoNetworkView::didPressSetting);
    return {overlay};
}

}  // namespace

std::shared_ptr<NoNetworkView> NoNetworkView::view() {
    // The builder is registered only once; later calls reuse it, and each call instantiates a new
    // overlay.
    if (!ui::Nib::exists(overlayNib)) ui::Nib::registerNib(overlayNib, buildOverlay);
    const auto objects = ui::Nib::instantiate(overlayNib);
    if (objects.empty()) return nullptr;
    // Null as well when the first object is not a NoNetworkView.
    return std::dynamic_pointer_cast<NoNetworkView>(objects.front());
}

void NoNetworkView::showNoNetworkViewAboveView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    // Sized from the screen, not from the view, so it can reach past a smaller view's bounds.
    setFrame({0, 0, screen.width(), screen.height()});
    view->addSubview(shared_from_this());
}

void NoNetworkView::showNoNetworkViewAboveView(const std::shared_ptr<ui::View>& view, CompletionBlock completion) {
    showNoNetworkViewAboveView(view);
    completionBlock = std::move(completion);
}

void NoNetworkView::hideNoNetworkView() { removeFromSuperview(); }

void NoNetworkView::didPressRetry() {
    if (!completionBlock) return;
    // A copy: the block may replace itself or let the overlay go.
    auto keep = shared_from_this();
    const CompletionBlock block = completionBlock;
    block();
}

void NoNetworkView::didPressSetting() {
    // Without a screen above the overlay or a navigation controller, the tap does nothing.
    auto screen = viewController();
    if (!screen) return;
    if (auto navigation = screen->navigationController()) {
        navigation->pushViewController(std::make_shared<NoNetworkViewController>(), true);
    }
}

std::shared_ptr<ui::ViewController> NoNetworkView::viewController() const {
    // Starts at the superview, so an overlay not yet added finds nothing.
    for (auto v = superview(); v; v = v->superview()) {
        if (auto controller = v->viewController()) return controller;
    }
    return nullptr;
}

void NoNetworkView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Redone on every layout pass; the weak pointers skip a button already gone.
    for (const auto& weak : {retryButton, settingButton}) {
        auto button = weak.lock();
        if (!button) continue;
        button->layer().borderWidth = 1.0;
        button->layer().borderColor = accent;
        button->layer().cornerRadius = 5.0;
        button->setClipsToBounds(true);
    }
}
