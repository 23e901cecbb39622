// Sample screens of the invitation: the invitation screen's rows, and the contacts picker over the
// device preview's demo address book with three people ticked.
#include <filesystem>
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/device/AddressBook.h"
#include "platform/ui/Storyboard.h"
#include "services/settings/InviteContactsPickerViewController.h"
#include "services/settings/InviteFirendsScene.h"
#include "shell/app/AppLook.h"
#include "shell/app/CustomNavigationController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The scene as the home tab opens it: from the account storyboard, pushed over the tab.
std::shared_ptr<ui::Window> pushedOverHome(const std::shared_ptr<ui::ViewController>& screen) {
    AppLook::install();
    auto home = std::make_shared<ui::ViewController>();
    home->setTitle("首页");
    auto stack = std::make_shared<CustomNavigationController>(home);
    auto window = snapshots::windowShowing(stack);
    stack->pushViewController(screen, false);
    window->layoutIfNeeded();
    return window;
}

std::shared_ptr<ui::ViewController> scene(const char* identifier) {
    return ui::Storyboard::storyboardWithName(InviteFirendsScene::kStoryboardName)
        ->instantiateViewControllerWithIdentifier(identifier);
}

const snapshots::Registration kInviteFriends{"invite_friends", [] {
    return pushedOverHome(scene(InviteFirendsScene::kStoryboardIdentifier));
}};

const snapshots::Registration kInviteContactsTicked{"invite_contacts_ticked", [] {
    std::error_code ignored;
    std::filesystem::copy_file(VORNDAL_DEMO_CONTACTS, core::Sandbox::documents() / device::AddressBook::kFileName,
                               std::filesystem::copy_options::overwrite_existing, ignored);
    auto picker = std::static_pointer_cast<InviteContactsPickerViewController>(
        scene(InviteContactsPickerViewController::kStoryboardIdentifier));
    auto window = pushedOverHome(picker);
    // The address book answers from another thread.
    core::RunLoop::main().runUntil([&] { return !picker->sections().empty(); }, 10);
    window->layoutIfNeeded();
    for (const ui::IndexPath path : {ui::IndexPath{1, 0}, ui::IndexPath{3, 0}, ui::IndexPath{0, 0}}) {
        if (auto cell = picker->tableView->cellForRowAtIndexPath(path)) picker->tableView->userTappedCell(*cell);
    }
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
