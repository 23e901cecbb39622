// Puts the home page in the storyboard registry, where the application delegate finds it by name.
#include <memory>

#include "platform/ui/Storyboard.h"
#include "shell/home/MainPageViewController.h"

namespace {

const bool kRegistered = [] {
    ui::Storyboard::registerScene(MainPageViewController::kStoryboardName, MainPageViewController::kStoryboardIdentifier,
                                  [] { return std::make_shared<MainPageViewController>(); });
    return true;
}();

}  // namespace
