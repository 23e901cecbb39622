#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

// The app's navigation controller: its bar shows the app's bar picture with white titles, and the
// custom-bar screens switch its back swipe on and off.
class CustomNavigationController : public ui::NavigationController {
public:
    explicit CustomNavigationController(std::shared_ptr<ui::ViewController> root);

    void viewDidLoad() override;
    // Turns the interactive back swipe on or off; on systems before 7.0 there is none to change.
    void navigationCanDragBack(bool canDragBack);
};
