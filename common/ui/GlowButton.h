#pragma once

#include <memory>

#include "platform/core/Timer.h"
#include "platform/ui/Button.h"

// The alert box's close button: a plain button whose white shadow swells and shrinks for as long
// as the button lives.
class GlowButton : public ui::Button {
    struct Passkey {};

public:
    // Tick of the glow, in seconds.
    static constexpr double glowInterval = 0.05;
    // The shadow radius turns back above this and below minimumGlowRadius.
    static constexpr double maximumGlowRadius = 7.0;
    static constexpr double minimumGlowRadius = 0.1;

    // The only way to make one: the glow timer needs the button already owned.
    static std::shared_ptr<GlowButton> buttonWithType(ui::ButtonType type);

    GlowButton(Passkey, ui::Rect frame);
    ~GlowButton() override;

    // One tick: turn back at either bound, then move the shadow radius by glowDelta.
    void glow();

    float glowDelta() const { return glowDelta_; }
    const std::shared_ptr<core::Timer>& timer() const { return timer_; }

private:
    std::shared_ptr<core::Timer> timer_;
    float glowDelta_ = 0.2f;
};
