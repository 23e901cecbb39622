/*
 * Stores the items to share and sets the sheet to show over full screen, with a clear view
 * background.
 */
#include "platform/vendor/ActivityViewController.h"

#include "platform/ui/Color.h"

namespace vendor {

ActivityViewController::ActivityViewController(std::vector<std::string> activityItems)
    : items_(std::move(activityItems)) {
    modalPresentationStyle = ui::ModalPresentationStyle::OverFullScreen;
}

void ActivityViewController::viewDidLoad() {
    // The base load runs first, so the view exists when its colour is set.
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::clearColor());
}

}  // namespace vendor
