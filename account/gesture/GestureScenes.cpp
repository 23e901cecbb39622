// Puts the gesture lock's screens in the storyboard registry: the setting screen where the home page
// looks for it (it opens it to set a new gesture), and the password management screen.
#include <memory>

#include "account/gesture/GestureSettingViewController.h"
#include "account/gesture/ManagePasswordViewController.h"
#include "platform/ui/Storyboard.h"

namespace {

const bool kRegistered = [] {
    ui::Storyboard::registerScene(GestureSettingViewController::kNibName, GestureSettingViewController::kNibName, [] {
        auto setting = std::make_shared<GestureSettingViewController>();
        setting->style = GestureView::kStyleInitialization;
        return setting;
    });
    ui::Storyboard::registerScene(ManagePasswordViewController::kStoryboardName,
                                  ManagePasswordViewController::kStoryboardIdentifier,
                                  [] { return std::make_shared<ManagePasswordViewController>(); });
    return true;
}();

}  // namespace
