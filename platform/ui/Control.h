#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEditingEvents = 0x000F0000,
    ControlEventAllEvents = 0xFFFFFFFF,
};

// Control states, combinable; Normal is none of them.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into control events and sends them to its targets.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    using View::View;

    // Registers an action for the events. A target/selector pair registered again for an event
    // replaces the earlier registration, so it still fires once.
    void addTarget(const void* target, const std::string& selector, Action action, unsigned events);
    // An action of its own (no target); each call adds one.
    void addTarget(Action action, unsigned events) { addTarget(nullptr, {}, std::move(action), events); }
    // Removes the target's registrations for the events (all selectors when `selector` is empty;
    // every target when `target` is null).
    void removeTarget(const void* target, const std::string& selector, unsigned events);
    bool hasActionsForControlEvents(unsigned events) const;
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }

    ContentHorizontalAlignment contentHorizontalAlignment = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment contentVerticalAlignment = ContentVerticalAlignment::Center;

    bool acceptsTouches() const override { return View::acceptsTouches() && enabled_; }
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

protected:
    // A completed tap inside the control, before the touch-up-inside actions (switches flip here).
    virtual void didTapInside(const Touch& /*touch*/) {}
    // Called whenever enabled, selected or highlighted change.
    virtual void stateDidChange() {}

private:
    struct Registration {
        const void* target;
        std::string selector;
        Action action;
        unsigned events;
    };
    std::vector<Registration> registrations_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

}  // namespace ui
