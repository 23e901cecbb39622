/*
 * Implements the passport screens' common setup. `viewDidLoad` matches the view's height to its
 * navigation container and subscribes to "showBackButton" and "hideBackButton", which toggle the
 * back button a subclass stores in `backButton`.
 */
#include "account/passport/XSBaseViewController.h"

#include "common/session/SessionNotifications.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/NavigationController.h"

void XSBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // On version 7 or later, the view is not extended under the bars.
    if (systemIsVersion7OrLater()) edgesForExtendedLayout = ui::RectEdgeNone;
    if (const auto navigation = navigationController()) {
        auto frame = view()->frame();
        // Only the height is taken from the navigation container; the origin and width stay.
        frame.size.height = navigation->view()->frame().size.height;
        view()->setFrame(frame);
    }
    auto& center = core::NotificationCenter::defaultCenter();
    // The observers hold the screen weakly and cast it back. The cast holds because these
    // observers are registered in `XSBaseViewController::viewDidLoad`, so the object is an
    // `XSBaseViewController`.
    std::weak_ptr<ViewController> weak = weak_from_this();
    showBackButtonObservation_ = center.addObserver("showBackButton", nullptr, [weak](const core::Notification&) {
        if (auto self = std::static_pointer_cast<XSBaseViewController>(weak.lock())) self->showBackButton();
    });
    hideBackButtonObservation_ = center.addObserver("hideBackButton", nullptr, [weak](const core::Notification&) {
        if (auto self = std::static_pointer_cast<XSBaseViewController>(weak.lock())) self->hideBackButton();
    });
}

bool XSBaseViewController::systemIsVersion7OrLater() {
    return core::doubleFromText(device::DeviceInfo::current().systemVersion) >= 7.0;
}

void XSBaseViewController::postNotificationForBackButtonClicked() {
    core::NotificationCenter::defaultCenter().post(notifications::passportScreenClosed);
}

void XSBaseViewController::showBackButton() {
    // Does nothing when no back button was set or it has been released.
    if (auto button = backButton.lock()) button->setHidden(false);
}

void XSBaseViewController::hideBackButton() {
    if (auto button = backButton.lock()) button->setHidden(true);
}
