// Puts the services tab in the storyboard registry, where the application delegate finds it by name.
#include <memory>

#include "platform/ui/Storyboard.h"
#include "services/business/ServiceScene.h"

namespace {

const bool kRegistered = [] {
    ui::Storyboard::registerScene(ServiceScene::kStoryboardName, ServiceScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<ServiceScene>(); });
    return true;
}();

}  // namespace
