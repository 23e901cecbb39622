/*
 * Exercises the address book loader, the error codes it returns and its change notification. The
 * loader reads a card file from the sandbox's documents folder and hands contacts or an error to a
 * callback on a later turn of the main run loop. The load helper starts a load, checks that the
 * callback has not run yet, then pumps the main run loop until it has. The access flag is shared
 * state, so the refusal test sets access back to granted before its second load.
 */
#include "platform/device/AddressBook.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"

using device::AddressBook;

namespace {

// One answer from the loader: the contacts it delivered and, when it failed, the error it gave.
struct Loaded {
    std::vector<device::Contact> contacts;
    std::optional<core::Error> error;
};

// The address book's answer, which comes on a later turn of the main run loop.
Loaded load() {
    // Stays empty until the callback runs, so runUntil can stop as soon as the answer lands; if it
    // never lands within the limit of 10, the expectation fails and an empty Loaded is returned.
    std::optional<Loaded> loaded;
    AddressBook::loadContacts([&](std::vector<device::Contact> contacts, std::optional<core::Error> error) {
        loaded = Loaded{std::move(contacts), std::move(error)};
    });
    // Fails if the callback ran inside loadContacts itself instead of on a later turn.
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return loaded.has_value(); }, 10));
    return loaded.value_or(Loaded{});
}

const std::filesystem::path file() { return core::Sandbox::documents() / AddressBook::kFileName; }

TEST(AddressBook, ReadsTheCardFileInDocuments) {
    auto loaded = load();
    // Before any card file exists, the answer is an empty list with no error.
    EXPECT_TRUE(loaded.contacts.empty());
    EXPECT_FALSE(loaded.error);

    // Three cards, the middle one holding no FN or TEL line; two contacts come back with no error,
    // so a broken card is dropped without failing the whole file.
    ASSERT_TRUE(core::Sandbox::writeAtomically(
        file(), core::bytesOf("BEGIN:VCARD\nFN:甲\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nbroken\nEND:VCARD\n"
                              "BEGIN:VCARD\nFN:乙\nTEL:3\nEND:VCARD\n")));
    loaded = load();
    EXPECT_FALSE(loaded.error);
    ASSERT_EQ(loaded.contacts.size(), 2u);
    EXPECT_EQ(loaded.contacts[0].compositeName, "甲");
    EXPECT_EQ(loaded.contacts[1].recordId, 3);
}

TEST(AddressBook, RefusedOrUnreadableGivesNoOneAndSaysWhy) {
    ASSERT_TRUE(core::Sandbox::writeAtomically(file(), core::bytesOf("BEGIN:VCARD\nFN:甲\nEND:VCARD\n")));
    // With access refused, the load reports accessDenied and no contacts even though the file is
    // readable.
    AddressBook::setAccessGranted(false);
    auto loaded = load();
    EXPECT_TRUE(loaded.contacts.empty());
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->code, AddressBook::accessDenied);

    AddressBook::setAccessGranted(true);
    // Replacing the file with a directory of the same name makes the read itself fail, so the
    // error becomes readFailed rather than accessDenied.
    std::filesystem::remove(file());
    std::filesystem::create_directory(file());
    loaded = load();
    EXPECT_TRUE(loaded.contacts.empty());
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->code, AddressBook::readFailed);
}

TEST(AddressBook, ChangesAreAnnounced) {
    int heard = 0;
    const auto observation = core::NotificationCenter::defaultCenter().addObserver(
        AddressBook::kChangedNotification, nullptr, [&](const core::Notification&) { ++heard; });
    // The observer has already counted the post when this call returns, so delivery happens during
    // the call.
    AddressBook::contactsDidChange();
    EXPECT_EQ(heard, 1);
}

}  // namespace
