#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The on-screen keyboard: it is up while a text field or text view is first responder. Its comings
// and goings are posted on the default notification centre, with "frameEnd" ({x, y, width,
// height}, screen coordinates) and "duration" in the user info, so screens can move their content.
class Keyboard {
public:
    static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "KeyboardDidHideNotification";
    static constexpr double height = 216;
    static constexpr double animationDuration = 0.25;

    static bool isVisible();
    // The person types on a keyboard of their own (the device preview's page): no on-screen keyboard
    // comes up, so none is announced and screens keep all of their room. Main thread, at start.
    static void setHardwareKeyboard(bool attached);
    // Whether typing brings the on-screen keyboard up: a screen that makes room for it by its own
    // measure asks this first.
    static bool showsOnScreen();
    // Where the keyboard is when up: across the bottom of the screen.
    static Rect frame();

    // Called when a text input gains or loses the first responder.
    static void textInputBecameFirstResponder();
    static void textInputResignedFirstResponder();
};

}  // namespace ui
