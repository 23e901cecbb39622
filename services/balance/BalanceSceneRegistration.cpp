// Puts the balance screen in the storyboard registry, where the home tab's quick bar and the
// services tab find it by name.
#include <memory>

#include "platform/ui/Storyboard.h"
#include "services/balance/BalanceScene.h"

namespace {

const bool kRegistered = [] {
    ui::Storyboard::registerScene(BalanceScene::kStoryboardName, BalanceScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<BalanceScene>(); });
    return true;
}();

}  // namespace
