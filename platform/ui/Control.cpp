/*
 * Keeps a list of action registrations, each a target pointer, a selector string, an action and an
 * event bitmask, and fires them for touch sequences tracked across began, moved, ended and
 * cancelled. The enabled, selected and highlighted flags combine into the state bitmask, and each
 * real change to them notifies subclasses through stateDidChange.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

void Control::addTarget(const void* target, const std::string& selector, Action action, unsigned events) {
    if (!action || events == 0) return;
    // A registration with a target or selector is replaced when target, selector and events all
    // match exactly. Anonymous ones are always appended, so adding the same anonymous action twice
    // fires it twice.
    if (target != nullptr || !selector.empty()) {
        for (auto& r : registrations_) {
            if (r.target == target && r.selector == selector && r.events == events) {
                r.action = std::move(action);
                return;
            }
        }
    }
    registrations_.push_back({target, selector, std::move(action), events});
}

void Control::removeTarget(const void* target, const std::string& selector, unsigned events) {
    for (auto& r : registrations_) {
        // A null target or an empty selector matches any registration, and only the given event
        // bits are cleared. For example, removing TouchDown from TouchDown|TouchUpInside keeps the
        // TouchUpInside part; registrations left with no events are dropped.
        if ((target == nullptr || r.target == target) && (selector.empty() || r.selector == selector)) r.events &= ~events;
    }
    std::erase_if(registrations_, [](const Registration& r) { return r.events == 0; });
}

bool Control::hasActionsForControlEvents(unsigned events) const {
    return std::any_of(registrations_.begin(), registrations_.end(), [&](const auto& r) { return (r.events & events) != 0; });
}

void Control::sendActionsForControlEvents(unsigned events) {
    // Keeps the control alive through its actions; shared_from_this requires that a shared pointer
    // owns the control.
    auto keep = shared_from_this();
    // Copied: an action may add or remove registrations, or drop the last reference elsewhere.
    const auto registrations = registrations_;
    for (const auto& r : registrations) {
        if ((r.events & events) != 0) r.action(*this);
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Disabling also drops the highlight, which the single stateDidChange below covers.
    if (!enabled) highlighted_ = false;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::touchesBegan(const std::vector<Touch>& touches) {
    if (!enabled_ || touches.empty()) return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    // Only the first touch is read, and a tap count above one adds TouchDownRepeat.
    sendActionsForControlEvents(touches.front().tapCount > 1 ? (ControlEventTouchDown | ControlEventTouchDownRepeat)
                                                              : ControlEventTouchDown);
}

void Control::touchesMoved(const std::vector<Touch>& touches) {
    if (!tracking_ || touches.empty()) return;
    const bool inside = pointInside(touches.front().locationInView(this));
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // DragEnter or DragExit is added only on the move that crosses the boundary.
    if (inside != touchInside_) events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const std::vector<Touch>& touches) {
    if (!tracking_ || touches.empty()) return;
    tracking_ = false;
    setHighlighted(false);
    const bool inside = pointInside(touches.front().locationInView(this));
    if (inside) {
        auto keep = shared_from_this();
        // didTapInside runs before the TouchUpInside actions, and the control is kept alive across
        // both.
        didTapInside(touches.front());
        sendActionsForControlEvents(ControlEventTouchUpInside);
    } else {
        sendActionsForControlEvents(ControlEventTouchUpOutside);
    }
}

void Control::touchesCancelled(const std::vector<Touch>&) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
