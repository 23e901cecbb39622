// Puts the account tab in the storyboard registry, where the application delegate finds it by name,
// with its segue to the settings scene of the settings storyboard.
#include <memory>

#include "account/profile/AccountScene.h"
#include "platform/ui/Storyboard.h"

namespace {

const bool kRegistered = [] {
    ui::Storyboard::registerScene(AccountScene::kStoryboardName, AccountScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<AccountScene>(); });
    ui::Storyboard::registerSegue(AccountScene::kStoryboardName, AccountScene::kStoryboardIdentifier,
                                  AccountScene::kSettingSegue, ui::StoryboardSegue::Kind::Push,
                                  AccountScene::kSettingStoryboard, AccountScene::kSettingScene);
    return true;
}();

}  // namespace
