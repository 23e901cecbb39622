// The contacts invitation over a real card file in Documents, pushed on a navigation stack in a key
// window, with the platform's text-message composer.
#include "services/settings/InviteContactsPickerViewController.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/device/AddressBook.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Touches.h"
#include "tests/services/settings/SettingsProgramTest.h"

using device::AddressBook;
using device::MessageComposeViewController;
using Invitee = InviteContactsPickerViewController::Invitee;

namespace {

constexpr const char* kInvitation =
    "我在使用袋鼬宙卡，袋鼬宙卡零月租无套餐，电话上网最低9分钱， 你也快来买一张吧。https://store.vorndal.example/";

// Builds one vCard-style record: a UID line, an FN line, then one TEL line per number in the order
// given, between BEGIN and END. An empty vector gives a card with no TEL line, as for Eve. An
// empty string gives a bare "TEL:" line, as for Fay's first number.
std::string card(int uid, const std::string& name, const std::vector<std::string>& numbers) {
    std::string text = "BEGIN:VCARD\nUID:" + std::to_string(uid) + "\nFN:" + name + "\n";
    for (const auto& number : numbers) text += "TEL:" + number + "\n";
    return text + "END:VCARD\n";
}

// Overwrites the whole card file in Documents under the address book's file name, so each call
// replaces every earlier card rather than adding to them. The ASSERT inside this helper returns
// only from the helper, not from the calling test.
void writeCards(const std::string& cards) {
    ASSERT_TRUE(core::Sandbox::writeAtomically(core::Sandbox::documents() / AddressBook::kFileName, core::bytesOf(cards)));
}

// Sections: A (Anna 1, Amy 2), B (Bob 3), C (Carl 4, two numbers), D (Dan 5, same number as Anna),
// E (Eve 6, no number), F (Fay 7, an empty first number).
const std::string kCards = card(1, "Anna", {"13800000001"}) + card(2, "Amy", {"13800000002"}) +
                           card(3, "Bob", {"13800000003"}) + card(4, "Carl", {"13800000004", "13900000004"}) +
                           card(5, "Dan", {"13800000001"}) + card(6, "Eve", {}) + card(7, "Fay", {"", "13800000007"});

// Each test starts with the seven cards on disk and the picker pushed over a plain root screen in
// the test window.
class InviteContactsPickerTest : public testsupport::SettingsProgramTest {
protected:
    void SetUp() override {
        SettingsProgramTest::SetUp();
        writeCards(kCards);
        auto board = ui::Storyboard::storyboardWithName("Account");
        ASSERT_NE(board, nullptr);
        picker = std::dynamic_pointer_cast<InviteContactsPickerViewController>(
            board->instantiateViewControllerWithIdentifier("InviteContactsPickerViewController"));
        ASSERT_NE(picker, nullptr);
        stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        stack->pushViewController(picker, false);
        window->layoutIfNeeded();
        // Contacts load asynchronously, so the main run loop is spun, with a limit of 10, until
        // six sections exist: one per letter A to F, with Anna and Amy both in A. The second
        // layout lets the table build cells for the rows that were just loaded.
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return picker->sections().size() == 6; }, 10));
        window->layoutIfNeeded();
    }

    // Taps the person in the sections table.
    void tap(const std::string& name) {
        const auto& sections = picker->sections();
        for (std::size_t s = 0; s < sections.size(); ++s) {
            for (std::size_t r = 0; r < sections[s].contacts.size(); ++r) {
                if (sections[s].contacts[r].compositeName != name) continue;
                const ui::IndexPath path{static_cast<int>(s), static_cast<int>(r)};
                // Scrolling and laying out first make the row visible, so cellForRowAtIndexPath
                // can return a cell for it.
                picker->tableView->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
                picker->tableView->layoutIfNeeded();
                auto cell = picker->tableView->cellForRowAtIndexPath(path);
                ASSERT_NE(cell, nullptr);
                picker->tableView->userTappedCell(*cell);
                return;
            }
        }
        // Reached only when no row matched, so a misspelt name fails the test instead of tapping
        // nothing.
        FAIL() << name;
    }

    // Returns nullptr both when nothing is presented and when the presented controller is not a
    // message composer.
    std::shared_ptr<MessageComposeViewController> composer() const {
        return std::dynamic_pointer_cast<MessageComposeViewController>(picker->presentedViewController());
    }

    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<InviteContactsPickerViewController> picker;
};

// Checks the picker's state straight after loading, before any tap: no numbers are picked and the
// invite button is disabled.
TEST_F(InviteContactsPickerTest, SetUpAsTheScreenExpects) {
    EXPECT_EQ(picker->title(), "邀请好友");
    EXPECT_EQ(picker->numberOfSelectedPeople, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(picker->fieldMask, 65535u);
    EXPECT_TRUE(picker->personItems().empty());
    ASSERT_NE(picker->yaoqingButton, nullptr);
    EXPECT_FALSE(picker->yaoqingButton->isEnabled());
}

TEST_F(InviteContactsPickerTest, TicksFollowTheTapsAndTheButtonFollowsTheTicks) {
    tap("Bob");
    // One tick is enough to enable the button.
    EXPECT_TRUE(picker->yaoqingButton->isEnabled());
    tap("Anna");
    tap("Carl");  // invited at the first of two numbers
    // Numbers follow tap order, not section order: Bob, in section B, comes before Anna, in
    // section A.
    EXPECT_EQ(picker->personItems(), (std::vector<std::string>{"13800000003", "13800000001", "13800000004"}));
    EXPECT_EQ(picker->tickedRecordIds(), (std::vector<std::int32_t>{3, 1, 4}));
    // Index path {2, 0} is Carl, the only row of section C, the third section.
    EXPECT_EQ(picker->tableView->cellForRowAtIndexPath({2, 0})->accessoryType, ui::TableViewCellAccessoryType::Checkmark);
    // A tap leaves no row selected; the tick shows only as the checkmark accessory.
    EXPECT_FALSE(picker->tableView->indexPathForSelectedRow());

    // No number, or an empty first one: never ticked.
    tap("Eve");
    tap("Fay");
    // The list is unchanged by the taps on Eve and Fay.
    EXPECT_EQ(picker->tickedRecordIds(), (std::vector<std::int32_t>{3, 1, 4}));

    // Tapping a ticked person again unticks them and removes only that person's number, so Carl's
    // is left.
    tap("Anna");
    tap("Bob");
    EXPECT_EQ(picker->personItems(), std::vector<std::string>{"13800000004"});
    tap("Carl");
    EXPECT_TRUE(picker->personItems().empty());
    // With the last tick removed, the button is disabled again.
    EXPECT_FALSE(picker->yaoqingButton->isEnabled());
}

TEST_F(InviteContactsPickerTest, UntickingRemovesOnlyThatPersonsNumber) {
    // Anna and Dan share a number: each tick keeps its own entry.
    tap("Anna");
    tap("Dan");
    tap("Anna");
    // Anna and Dan each ticked the same number. After Anna is unticked, Dan's entry {5, number}
    // remains, so an untick removes the entry for that record id, not every entry with that
    // number.
    EXPECT_EQ(picker->invitees(), (std::vector<Invitee>{{5, "13800000001"}}));
    EXPECT_TRUE(picker->yaoqingButton->isEnabled());

    // A number changed in the address book after the tick: the untick still removes that entry.
    writeCards(card(5, "Dan", {"13811111111"}) + card(3, "Bob", {"13800000003"}));
    AddressBook::contactsDidChange();
    // The new file holds only Bob and Dan, so the reload ends with two sections, B and D.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return picker->sections().size() == 2; }, 10));
    window->layoutIfNeeded();
    // The stored entry keeps the number from tick time, not the new one.
    EXPECT_EQ(picker->invitees(), (std::vector<Invitee>{{5, "13800000001"}}));
    tap("Dan");
    EXPECT_TRUE(picker->invitees().empty());
    tap("Dan");
    // A fresh tick takes the contact's current first number.
    EXPECT_EQ(picker->invitees(), (std::vector<Invitee>{{5, "13811111111"}}));

    // The number gone from the address book: the person can still be unticked, and not ticked again.
    writeCards(card(5, "Dan", {}) + card(3, "Bob", {"13800000003"}));
    AddressBook::contactsDidChange();
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return picker->sections().size() == 2 && picker->sections()[1].contacts[0].phoneNumbers.empty(); }, 10));
    window->layoutIfNeeded();
    tap("Dan");
    EXPECT_TRUE(picker->invitees().empty());
    EXPECT_TRUE(picker->tickedRecordIds().empty());
    EXPECT_FALSE(picker->yaoqingButton->isEnabled());
    tap("Dan");
    // With no number left, a tap does not tick Dan again.
    EXPECT_TRUE(picker->tickedRecordIds().empty());
}

TEST_F(InviteContactsPickerTest, InviteOpensTheComposerAndClosingItKeepsTheTicks) {
    // Empties the outbox so that sent() counts only this test's messages.
    device::MessageOutbox::clear();
    tap("Anna");
    tap("Bob");
    tap("Carl");
    ASSERT_TRUE(ui::Touches::tap(picker->yaoqingButton));
    auto sms = composer();
    ASSERT_NE(sms, nullptr);
    // Recipients come in tick order, which here is also section order.
    EXPECT_EQ(sms->recipients, (std::vector<std::string>{"13800000001", "13800000003", "13800000004"}));
    EXPECT_EQ(sms->body, kInvitation);
    // The composer's bar tint is opaque red.
    EXPECT_EQ(sms->navigationBarTintColor, (ui::Color{1, 0, 0, 1}));

    sms->userCancelled();
    EXPECT_EQ(composer(), nullptr);
    EXPECT_TRUE(device::MessageOutbox::sent().empty());
    // Cancelling dismisses the composer, sends nothing and keeps every tick.
    EXPECT_EQ(picker->tickedRecordIds(), (std::vector<std::int32_t>{1, 3, 4}));

    ASSERT_TRUE(ui::Touches::tap(picker->yaoqingButton));
    ASSERT_NE(composer(), nullptr);
    composer()->userSent();
    EXPECT_EQ(composer(), nullptr);
    // Sending records exactly one message, addressed to all three numbers.
    ASSERT_EQ(device::MessageOutbox::sent().size(), 1u);
    EXPECT_EQ(device::MessageOutbox::sent()[0].recipients.size(), 3u);
    // The ticks are also kept after a successful send.
    EXPECT_EQ(picker->personItems().size(), 3u);
}

TEST_F(InviteContactsPickerTest, ADeviceThatCannotTextDoesNothing) {
    tap("Anna");
    // With texting off, a tap on the enabled button presents nothing. The flag is set back to true
    // at the end so that later tests can text.
    MessageComposeViewController::setCanSendText(false);
    ASSERT_TRUE(ui::Touches::tap(picker->yaoqingButton));
    EXPECT_EQ(picker->presentedViewController(), nullptr);
    MessageComposeViewController::setCanSendText(true);
}

TEST_F(InviteContactsPickerTest, AnUnreadableAddressBookLeavesTheListEmpty) {
    // With address-book access denied, a reload ends with no sections, an empty table and a
    // disabled button. Access is restored at the end.
    AddressBook::setAccessGranted(false);
    picker->reloadContacts();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return picker->sections().empty(); }, 10));
    EXPECT_EQ(picker->tableView->numberOfSections(), 0);
    EXPECT_FALSE(picker->yaoqingButton->isEnabled());
    AddressBook::setAccessGranted(true);
}

}  // namespace
