// Puts the settings storyboard's scenes in the storyboard registry: the settings screen, where the
// home and account tabs find it, with its segue to the password management screen of the account
// storyboard, and the two feedback screens.
#include <memory>

#include "platform/ui/Storyboard.h"
#include "services/settings/FDScene.h"
#include "services/settings/FeedBackVC.h"
#include "services/settings/InviteContactsPickerViewController.h"
#include "services/settings/InviteFirendsScene.h"
#include "services/settings/SettingScene.h"

namespace {

constexpr const char* kManagePasswordStoryboard = "Account";
constexpr const char* kManagePasswordScene = "ManagePasswordViewController";

const bool kRegistered = [] {
    ui::Storyboard::registerScene(SettingScene::kStoryboardName, SettingScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<SettingScene>(); });
    ui::Storyboard::registerSegue(SettingScene::kStoryboardName, SettingScene::kStoryboardIdentifier,
                                  SettingScene::kManagePasswordSegue, ui::StoryboardSegue::Kind::Push,
                                  kManagePasswordStoryboard, kManagePasswordScene);
    ui::Storyboard::registerScene(FDScene::kStoryboardName, FDScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<FDScene>(); });
    ui::Storyboard::registerScene(FeedBackVC::kStoryboardName, FeedBackVC::kStoryboardIdentifier,
                                  [] { return std::make_shared<FeedBackVC>(); });
    // The invitation screens belong to the account storyboard; the first row's segue opens the picker.
    ui::Storyboard::registerScene(InviteFirendsScene::kStoryboardName, InviteFirendsScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<InviteFirendsScene>(); });
    ui::Storyboard::registerScene(InviteContactsPickerViewController::kStoryboardName,
                                  InviteContactsPickerViewController::kStoryboardIdentifier,
                                  [] { return std::make_shared<InviteContactsPickerViewController>(); });
    ui::Storyboard::registerSegue(InviteFirendsScene::kStoryboardName, InviteFirendsScene::kStoryboardIdentifier,
                                  InviteFirendsScene::kContactsSegue, ui::StoryboardSegue::Kind::Push,
                                  InviteContactsPickerViewController::kStoryboardIdentifier);
    return true;
}();

}  // namespace
