/*
 * The app's navigation controller. Once its view loads, it sets the shared navigation bar
 * appearance to the bar picture with white titles, and it gates the back swipe on the system
 * version.
 */
#include "shell/app/CustomNavigationController.h"

#include "platform/core/Value.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/NavigationBar.h"

CustomNavigationController::CustomNavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {}

void CustomNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    // The appearance object is process-wide, so these settings reach every navigation bar, not
    // just this controller's.
    auto& appearance = ui::NavigationBar::appearance();
    appearance.backgroundImage = ui::Image::imageNamed("NaviBar_Bg");
    appearance.titleColor = ui::Color::whiteColor();
}

void CustomNavigationController::navigationCanDragBack(bool canDragBack) {
    // The version text is compared as a number; below 7.0 the gesture flag is left unchanged.
    if (core::doubleFromText(device::DeviceInfo::current().systemVersion) >= 7.0) {
        interactivePopGestureEnabled = canDragBack;
    }
}
