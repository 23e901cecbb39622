/*
 * Runs the code button's countdown: start schedules a repeating one-second timer that calls
 * timerFired, which lowers remaining_, retitles the button and calls reset once the count drops
 * below 1.
 */
#include "sdk/account/AuthCountdown.h"

#include "platform/core/Timer.h"
#include "platform/ui/Button.h"

AuthCountdown::AuthCountdown(std::weak_ptr<ui::Button> button, std::string idleTitle, int remaining)
    : button_(std::move(button)), idleTitle_(std::move(idleTitle)), remaining_(remaining) {}

// A scheduled timer outlives every pointer to it, so it is stopped here.
AuthCountdown::~AuthCountdown() {
    if (timer_) timer_->invalidate();
}

bool AuthCountdown::isRunning() const { return timer_ && timer_->isValid(); }

void AuthCountdown::start() {
    if (timer_) timer_->invalidate();
    remaining_ = kSeconds;
    // The timer holds the countdown only weakly, so a tick after the countdown is gone does
    // nothing.
    timer_ = core::Timer::scheduledTimer(1.0, true, [weak = weak_from_this()](core::Timer&) {
        if (auto self = weak.lock()) self->timerFired();
    });
    if (auto button = button_.lock()) button->userInteractionEnabled = false;
}

void AuthCountdown::timerFired() {
    --remaining_;
    auto button = button_.lock();
    if (button) button->setTitle("(" + std::to_string(remaining_) + ")秒后可重发", ui::ControlStateNormal);
    // From kSeconds (120), the 120th tick briefly shows (0); reset then puts back the idle title.
    if (remaining_ < 1) reset();
}

void AuthCountdown::reset() {
    if (auto button = button_.lock()) {
        button->userInteractionEnabled = true;
        button->setTitle(idleTitle_, ui::ControlStateNormal);
    }
    if (timer_) timer_->invalidate();
    timer_.reset();
    remaining_ = kSeconds;
}
