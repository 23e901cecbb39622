#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/AddressBookPickerViewController.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/Button.h"

// "邀请好友" over the device's contacts (storyboard "Account", scene
// "InviteContactsPickerViewController", reached from the invitation screen's first row). A tap ticks
// a person who has a first phone number, or unticks a ticked one; the invite button, enabled while anyone is
// ticked, opens the text-message composer addressed to the ticked people with the invitation.
//
// Each tick keeps the number the person had when ticked, so an untick removes exactly that person's
// number, even when someone else ticked has the same one or the address book changed meanwhile.
// The ticks outlive reloads of the contacts and the composer. Main thread only.
class InviteContactsPickerViewController : public device::AddressBookPickerViewController,
                                           public device::MessageComposeViewControllerDelegate {
public:
    static constexpr const char* kStoryboardName = "Account";
    static constexpr const char* kStoryboardIdentifier = "InviteContactsPickerViewController";
    static constexpr double kInviteButtonHeight = 49;

    // A ticked person and the number to invite them at.
    struct Invitee {
        std::int32_t recordId = 0;
        std::string phoneNumber;
        bool operator==(const Invitee&) const = default;
    };

    InviteContactsPickerViewController();

    // The invite button ("yaoqing"), made with the view.
    std::shared_ptr<ui::Button> yaoqingButton;

    // The numbers to invite, one per ticked person, in the order of ticking.
    std::vector<std::string> personItems() const;
    const std::vector<Invitee>& invitees() const { return invitees_; }

    void loadView() override;
    void viewDidLoad() override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    // The invite button's action: nothing when the device cannot send text messages.
    void invite();
    // Closes the composer, whatever the outcome; the ticks stay.
    void messageComposeViewControllerDidFinishWithResult(device::MessageComposeViewController& controller,
                                                         device::MessageComposeResult result) override;

protected:
    ui::Rect contactsArea(ui::Rect bounds) const override;

private:
    void setup();
    // The invite button follows the list.
    void personItemsChanged();

    std::vector<Invitee> invitees_;
};
