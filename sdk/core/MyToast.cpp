/*
 * Builds a dark rounded button holding a wrapped bold label, places it on the key window, fades it
 * in, and fades it out and removes it later. initWithText builds the toast and wires a tap and the
 * orientation notification to hideAnimation through weak pointers. present then gives a delayed
 * run-loop call a strong reference, and hideAnimation's completion holds another until
 * dismissToast takes the bubble off the window. The static entries call initWithText, then
 * setDuration, then a placement, in that order: present reads duration_ when it posts the hide.
 */
#include "sdk/core/MyToast.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kTextWidth = 280;
constexpr double kMargin = 12;

}  // namespace

MyToast::MyToast(PassKey, std::string text) : text_(std::move(text)) {
    const ui::Font font = ui::Font::boldSystemFontOfSize(14);
    // The frame is the measured text plus kMargin on every side, so text measuring 200 by 17 gives
    // a 224 by 41 bubble.
    const ui::Size measured = font.boundingSizeOfText(text_, {kTextWidth, 0});
    const ui::Rect frame{0, 0, measured.width + 2 * kMargin, measured.height + 2 * kMargin};

    auto label = std::make_shared<ui::Label>();
    label->setFrame(frame);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(ui::Color::whiteColor());
    label->textAlignment = ui::TextAlignment::Center;
    label->setNumberOfLines(0);
    label->setFont(font);
    label->setText(text_);

    // The button and the label share the same frame with origin 0,0, so the label exactly fills
    // the button.
    contentView_ = std::make_shared<ui::Button>();
    contentView_->setFrame(frame);
    contentView_->layer().cornerRadius = 5;
    contentView_->layer().borderWidth = 1;
    contentView_->layer().borderColor = ui::Color{0.5, 0.5, 0.5, 0.5};
    contentView_->setBackgroundColor(ui::Color{0.2, 0.2, 0.2, 0.75});
    contentView_->addSubview(label);
    // The bubble starts fully transparent so that present's animation fades it from 0 to 1.
    contentView_->setAlpha(0);
}

std::shared_ptr<MyToast> MyToast::initWithText(const std::string& text) {
    auto toast = std::make_shared<MyToast>(PassKey{}, text);
    // The callbacks hold only a weak pointer, because the toast owns the button and the
    // observation that keep these callbacks. A strong capture would make the toast keep itself
    // alive forever.
    std::weak_ptr<MyToast> weak = toast;
    toast->contentView_->addTarget(
        [weak](ui::Control&) {
            // A tap starts the fade-out early, but the delayed hide posted by present still runs
            // later on the removed bubble.
            if (auto self = weak.lock()) self->hideAnimation();
        },
        ui::ControlEventTouchDown);
    // The observation is kept in orientation_, so the observer lives exactly as long as the toast.
    toast->orientation_ = core::NotificationCenter::defaultCenter().addObserver(
        kOrientationNotification, nullptr, [weak](const core::Notification&) {
            if (auto self = weak.lock()) self->hideAnimation();
        });
    return toast;
}

void MyToast::showWithText(const std::string& text, double duration) {
    auto toast = initWithText(text);
    toast->setDuration(duration);
    toast->show();
}

void MyToast::showWithTextTopOffset(const std::string& text, double topOffset, double duration) {
    auto toast = initWithText(text);
    toast->setDuration(duration);
    toast->showFromTopOffset(topOffset);
}

void MyToast::showWithTextBottomOffset(const std::string& text, double bottomOffset, double duration) {
    auto toast = initWithText(text);
    toast->setDuration(duration);
    toast->showFromBottomOffset(bottomOffset);
}

// When there is no key window, present is never reached and nothing holds the toast, so it ends
// when the static entry returns.
void MyToast::show() {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    present(window->center().x, window->center().y);
}

void MyToast::showFromTopOffset(double offset) {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    // The centre is half the bubble height plus the offset. A 41-point bubble with offset 20 is
    // centred at 40.5, so its top edge sits at 20.
    present(window->center().x, contentView_->frame().height() / 2 + offset);
}

void MyToast::showFromBottomOffset(double offset) {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    // On an 800-point window, a 41-point bubble with offset 30 is centred at 800 - 50.5 = 749.5,
    // so its bottom edge sits at 770.
    present(window->center().x, window->frame().height() - (contentView_->frame().height() / 2 + offset));
}

// The key window is fetched again here and used without a check, so callers must first confirm
// that it exists.
void MyToast::present(double centerX, double centerY) {
    auto window = ui::Application::sharedApplication().keyWindow();
    contentView_->setCenter({centerX, centerY});
    window->addSubview(contentView_);
    auto bubble = contentView_;
    ui::View::animate(kFadeSeconds, [bubble] { bubble->setAlpha(1); });
    // The pending hide keeps the toast while it shows; nothing else need own it, and when the app
    // ends first, the toast goes with the run loop's pending calls.
    core::RunLoop::main().postDelayed(duration_, [self = shared_from_this()] { self->hideAnimation(); });
}

// The completion holds a strong reference, so the toast outlives the delayed call that may have
// been its last owner, until dismissToast runs.
void MyToast::hideAnimation() {
    auto bubble = contentView_;
    ui::View::animate(kFadeSeconds, [bubble] { bubble->setAlpha(0); },
                      [self = shared_from_this()](bool) { self->dismissToast(); });
}

void MyToast::dismissToast() {
    contentView_->removeFromSuperview();
}
