#pragma once

#include <memory>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

// The base of the passport screens (sign-in, forgot password, change password): the shared layout
// set-up, the back button a subclass builds into its own top bar, and the "backButtonClicked"
// notification that tells the app a passport screen closed. Main thread only.
class XSBaseViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    // Posts "backButtonClicked"; the services tab and the application delegate listen for it.
    void postNotificationForBackButtonClicked();
    void showBackButton();
    void hideBackButton();

    std::weak_ptr<ui::Button> backButton;

protected:
    // System version 7 and later: nothing is laid out under bars, and screens leave 20 points for
    // the status bar at their top.
    static bool systemIsVersion7OrLater();

private:
    core::Observation showBackButtonObservation_;
    core::Observation hideBackButtonObservation_;
};
