/*
 * Builds a window that shows a screen pushed onto the app's navigation stack over a plain root
 * titled rootTitle. AppLook::install runs before any controller is made, the push is not animated,
 * and layout comes last.
 */
#include "tools/snapshots/PushedScreen.h"

#include "shell/app/AppLook.h"
#include "shell/app/CustomNavigationController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace snapshots {

// The order matters: the window is made key and visible with the root before the push, so the
// pushed screen lands on a stack that is already showing.
std::shared_ptr<ui::Window> pushedOver(const std::string& rootTitle, const std::shared_ptr<ui::ViewController>& screen) {
    AppLook::install();
    auto root = std::make_shared<ui::ViewController>();
    root->setTitle(rootTitle);
    auto stack = std::make_shared<CustomNavigationController>(root);
    auto window = windowShowing(stack);
    stack->pushViewController(screen, false);
    window->layoutIfNeeded();
    return window;
}

}  // namespace snapshots
