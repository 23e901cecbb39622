/*
 * Wraps HUD's blocking indicator in a move-only hold that hides it when the hold is hidden,
 * reassigned or destroyed. showFor also observes the screen's will-disappear notification, which
 * hides the same indicator early.
 */
#include "common/ui/BlockingIndicator.h"

#include <utility>

#include "common/ui/HUD.h"

BlockingIndicator BlockingIndicator::showFor(const ui::ViewController& screen) {
    auto hold = show();
    // If show returned an indicator that is already gone, no observer is added.
    if (hold.indicator_.expired()) return hold;
    // The observer keeps the indicator, not the hold, which moves.
    hold.screenLeaving_ = core::NotificationCenter::defaultCenter().addObserver(
        ui::ViewController::willDisappearNotification, &screen,
        [indicator = hold.indicator_](const core::Notification&) { HUD::hideUIBlockingIndicator(indicator.lock()); });
    return hold;
}

BlockingIndicator BlockingIndicator::show() { return BlockingIndicator(HUD::showUIBlockingIndicator()); }

BlockingIndicator& BlockingIndicator::operator=(BlockingIndicator&& other) noexcept {
    if (this == &other) return *this;
    // The indicator held so far is hidden before taking the other's, so it is never left on show
    // without an owner.
    hide();
    indicator_ = std::move(other.indicator_);
    screenLeaving_ = std::move(other.screenLeaving_);
    return *this;
}

BlockingIndicator::~BlockingIndicator() { hide(); }

void BlockingIndicator::hide() {
    // The observer is removed first, so the screen leaving later cannot act on an indicator this
    // hold no longer owns.
    screenLeaving_.remove();
    HUD::hideUIBlockingIndicator(std::exchange(indicator_, {}).lock());
}
