// Puts the app recommendations in the storyboard registry, where a storyboard segue or the device preview finds them.
#include <memory>

#include "platform/ui/Storyboard.h"
#include "services/catalogue/AppRecommendScene.h"

namespace {

const bool kRegistered = [] {
    ui::Storyboard::registerScene(AppRecommendScene::kStoryboardName, AppRecommendScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<AppRecommendScene>(); });
    return true;
}();

}  // namespace
