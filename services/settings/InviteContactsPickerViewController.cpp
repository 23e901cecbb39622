/*
 * Runs the contacts picker's invite flow. Each tap on a row ticks or unticks a person: a tick
 * stores the person's first number in invitees_, and every change goes through personItemsChanged,
 * which enables or greys the invite button. The invite button hands the stored numbers, in tick
 * order, with the invitation text to the system text composer. This screen is the composer's
 * delegate so that it can close it. The view is the picker's own, with the button laid along the
 * bottom and contactsArea leaving room for it.
 */
#include "services/settings/InviteContactsPickerViewController.h"

#include <algorithm>
#include <limits>

#include "services/settings/InvitationText.h"

namespace {

constexpr ui::Color kInviteRed = ui::Color::rgb255(226, 25, 50);
constexpr ui::Color kComposerTint{1, 0, 0, 1};

}  // namespace

InviteContactsPickerViewController::InviteContactsPickerViewController() { setup(); }

// Run by the constructor before any view exists, so it only resets state: there are no invitees at
// the start.
void InviteContactsPickerViewController::setup() {
    numberOfSelectedPeople = std::numeric_limits<std::uint64_t>::max();
    fieldMask = kAllFields;
    invitees_.clear();
}

std::vector<std::string> InviteContactsPickerViewController::personItems() const {
    std::vector<std::string> numbers;
    for (const auto& invitee : invitees_) numbers.push_back(invitee.phoneNumber);
    return numbers;
}

// Keeps the contacts list above the invite button: with bounds of 320×568 the list gets a height
// of 568 − 49 = 519, and the button sits at y = 519.
ui::Rect InviteContactsPickerViewController::contactsArea(ui::Rect bounds) const {
    return {bounds.x(), bounds.y(), bounds.width(), bounds.height() - kInviteButtonHeight};
}

void InviteContactsPickerViewController::loadView() {
    AddressBookPickerViewController::loadView();
    const auto bounds = view()->bounds();
    yaoqingButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    yaoqingButton->setFrame({0, bounds.height() - kInviteButtonHeight, bounds.width(), kInviteButtonHeight});
    // The flexible top margin keeps the button on the bottom edge when the view's height changes.
    yaoqingButton->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin;
    yaoqingButton->setTitle("发送邀请", ui::ControlStateNormal);
    yaoqingButton->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    view()->addSubview(yaoqingButton);
}

void InviteContactsPickerViewController::viewDidLoad() {
    AddressBookPickerViewController::viewDidLoad();
    setTitle("邀请好友");
    // Greys and disables the button at first, since nobody is ticked yet.
    personItemsChanged();
    const std::weak_ptr<InviteContactsPickerViewController> weak =
        std::static_pointer_cast<InviteContactsPickerViewController>(shared_from_this());
    // The action holds the screen weakly, so the button keeps no screen alive; once the screen is
    // gone, a tap does nothing.
    yaoqingButton->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->invite();
        },
        ui::ControlEventTouchUpInside);
}

void InviteContactsPickerViewController::personItemsChanged() {
    // There is nothing to update before loadView has made the button.
    if (!yaoqingButton) return;
    const bool anyone = !invitees_.empty();
    yaoqingButton->setEnabled(anyone);
    yaoqingButton->setBackgroundColor(anyone ? kInviteRed : ui::Color::lightGrayColor());
}

void InviteContactsPickerViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto contact = contactAtIndexPath(table, indexPath);
    if (!contact || !isContactEnabled(*contact)) return;
    const auto id = contact->recordId;
    // An untick needs no number now: the one kept at the tick goes, even when the address book lost it.
    if (isTicked(id)) {
        untick(id);
        std::erase_if(invitees_, [id](const Invitee& invitee) { return invitee.recordId == id; });
    } else if (!contact->phoneNumbers.empty() && !contact->phoneNumbers.front().empty() && tick(id)) {
        invitees_.push_back({id, contact->phoneNumbers.front()});
    }
    personItemsChanged();
    // Redraws the rows so the tick marks match invitees_.
    reloadTables(table);
}

void InviteContactsPickerViewController::invite() {
    if (!device::MessageComposeViewController::canSendText()) return;
    auto composer = std::make_shared<device::MessageComposeViewController>();
    composer->setMessageComposeDelegate(std::static_pointer_cast<InviteContactsPickerViewController>(shared_from_this()));
    composer->navigationBarTintColor = kComposerTint;
    composer->body = invitationText();
    composer->recipients = personItems();
    presentViewController(composer, true);
}

void InviteContactsPickerViewController::messageComposeViewControllerDidFinishWithResult(
    device::MessageComposeViewController& controller, device::MessageComposeResult) {
    controller.dismissViewControllerAnimated(true);
}
