/*
 * Keeps whether the keyboard is up and whether a hardware keyboard is attached in process-wide
 * flags, and posts the show and hide notifications as text inputs gain and lose first responder.
 * With a hardware keyboard nothing is shown, and hiding posts only after a show, because it checks
 * the visible flag.
 */
#include "platform/ui/Keyboard.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

bool& visible() {
    static bool value = false;
    return value;
}

// The user info: the end frame as x, y, width and height, plus the fixed animation duration.
core::Value info(const Rect& end) {
    return core::Value{{"frameEnd", {{"x", end.x()}, {"y", end.y()}, {"width", end.width()}, {"height", end.height()}}},
                       {"duration", Keyboard::animationDuration}};
}

bool& hardwareKeyboard() {
    static bool value = false;
    return value;
}

}  // namespace

bool Keyboard::isVisible() { return visible(); }

void Keyboard::setHardwareKeyboard(bool attached) { hardwareKeyboard() = attached; }

bool Keyboard::showsOnScreen() { return !hardwareKeyboard(); }

Rect Keyboard::frame() {
    const Rect s = Screen::mainScreen().bounds();
    // The keyboard's height pinned to the bottom: on a 320 × 480 screen this is {0, 264, 320,
    // 216}.
    return {0, s.height() - height, s.width(), height};
}

void Keyboard::textInputBecameFirstResponder() {
    if (!showsOnScreen()) return;
    // Moving from one field to another shows it again, as screens expect a fresh frame.
    visible() = true;
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(willShowNotification, nullptr, info(frame()));
    center.post(didShowNotification, nullptr, info(frame()));
}

void Keyboard::textInputResignedFirstResponder() {
    if (!visible()) return;
    visible() = false;
    const Rect s = Screen::mainScreen().bounds();
    // The hidden end frame lies just below the screen's bottom edge.
    const Rect gone{0, s.height(), s.width(), height};
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(willHideNotification, nullptr, info(gone));
    center.post(didHideNotification, nullptr, info(gone));
}

}  // namespace ui
