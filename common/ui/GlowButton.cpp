#include "common/ui/GlowButton.h"

#include "platform/ui/Color.h"

std::shared_ptr<GlowButton> GlowButton::buttonWithType(ui::ButtonType /*type*/) {
    // Only the custom type is ever asked for, and it is the base's default.
    auto button = std::make_shared<GlowButton>(Passkey{}, ui::Rect{});
    // The timer holds the button weakly, so a dropped button is never kept alive by its glow.
    std::weak_ptr<GlowButton> weak = button;
    button->timer_ = core::Timer::scheduledTimer(glowInterval, true, [weak](core::Timer& timer) {
        if (auto self = weak.lock()) self->glow();
        else timer.invalidate();
    });
    return button;
}

GlowButton::GlowButton(Passkey, ui::Rect frame) : ui::Button(frame) {
    auto& shadow = layer();
    shadow.shadowColor = ui::Color::whiteColor();
    shadow.shadowOffset = {1, 1};
    shadow.shadowOpacity = 0.9;
}

GlowButton::~GlowButton() {
    if (timer_) timer_->invalidate();
}

void GlowButton::glow() {
    auto& shadow = layer();
    if (shadow.shadowRadius > maximumGlowRadius || shadow.shadowRadius < minimumGlowRadius) glowDelta_ = -glowDelta_;
    shadow.shadowRadius += glowDelta_;
    setNeedsDisplay();
}
