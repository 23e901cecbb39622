#pragma once

#include <memory>

namespace ui {
class View;
class ViewController;
}  // namespace ui

// The SDK's account screens are neither pushed nor presented: a screen's view is added to the key
// window (or over another screen's view) and the screen lives exactly as long as that view is shown.
// This keeps the controllers of shown screens and lets each go when it closes. Main thread only.
class AccountScreens {
public:
    AccountScreens() = delete;

    // Adds the screen's view to `parent` (the application's key window when none) and keeps the
    // screen until close. Without a key window and parent nothing is shown and nothing is kept.
    static void show(const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ui::View>& parent = nullptr);
    // Removes the screen's view from its superview and lets the screen go on the next turn of the
    // main run loop, so a screen may close itself from inside one of its own actions. Closing a
    // screen that is not shown only removes its view.
    static void close(ui::ViewController& screen);
    static bool isShown(const ui::ViewController& screen);
};
