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
#include "tools/snapshots/PushedScreen.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

std::shared_ptr<ui::ViewController> scene(const char* identifier) {
    return ui::Storyboard::storyboardWithName(InviteFirendsScene::kStoryboardName)
        ->instantiateViewControllerWithIdentifier(identifier);
}

const snapshots::Registration kInviteFriends{"invite_friends", [] {
    return snapshots::pushedOver("首页", scene(InviteFirendsScene::kStoryboardIdentifier));
}};

// The contacts picker over the demo address book, with the first row of three sections tapped.
const snapshots::Registration kInviteContactsTicked{"invite_contacts_ticked", [] {
    std::error_code ignored;
    // The demo book is copied into the documents folder under the address book's file name before
    // the picker is made; overwrite_existing replaces a book left by an earlier run, and a failed
    // copy is not reported, as its error goes into `ignored`.
    std::filesystem::copy_file(VORNDAL_DEMO_CONTACTS, core::Sandbox::documents() / device::AddressBook::kFileName,
                               std::filesystem::copy_options::overwrite_existing, ignored);
    auto picker = std::static_pointer_cast<InviteContactsPickerViewController>(
        scene(InviteContactsPickerViewController::kStoryboardIdentifier));
    auto window = snapshots::pushedOver("首页", picker);
    // The address book answers from another thread.
    core::RunLoop::main().runUntil([&] { return !picker->sections().empty(); }, 10);
    // Laid out once the sections have arrived, so that the rows below have cells to tap.
    window->layoutIfNeeded();
    // Each path is section then row: the first row of sections 1, 3 and 0, in that order. A path
    // with no cell is skipped, so fewer rows can end up ticked.
    for (const ui::IndexPath path : {ui::IndexPath{1, 0}, ui::IndexPath{3, 0}, ui::IndexPath{0, 0}}) {
        if (auto cell = picker->tableView->cellForRowAtIndexPath(path)) picker->tableView->userTappedCell(*cell);
    }
    // Laid out again so that the picture shows the ticks.
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
