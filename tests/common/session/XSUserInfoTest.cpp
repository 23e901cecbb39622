/*
 * Tests the remembered-login list kept by XSUserInfo in the standard user defaults: saving,
 * updating in place, removing and reading records back. The list is stored under "LoginInfoList"
 * as Base64-encoded keyed archives, and the current passport is stored under "account". Each test
 * calls the static readers and the instance save and remove methods, then checks the list order,
 * the "account" value, XSDataCenter's lastPassport and how many "userListUpdated" posts were made.
 * The exact-list assertions expect every test to begin with nothing remembered.
 */
#include "common/session/XSUserInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/session/XSDataCenter.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/UserDefaults.h"
#include "platform/crypto/Base64.h"
#include "tests/support/NotificationCounter.h"

namespace {

// Builds an unsaved record; the default password lets tests that only care about passports leave
// it out.
std::shared_ptr<XSUserInfo> record(std::string passport, std::string password = "secret1") {
    auto info = std::make_shared<XSUserInfo>();
    info->passport = std::move(passport);
    info->password = std::move(password);
    return info;
}

// Reads the list back through getAllUserInfo, so the result holds only the entries that decode, in
// stored order.
std::vector<std::string> remembered() {
    std::vector<std::string> passports;
    for (const auto& info : XSUserInfo::getAllUserInfo()) passports.push_back(info->passport);
    return passports;
}

// Gives nullopt when the key is unset, which is not the same as the empty string that removing the
// current account leaves behind.
std::optional<std::string> account() { return core::UserDefaults::standard().stringForKey("account"); }

// One list entry as another version of the app could have written it.
std::string entryFor(const std::string& passport) {
    // Builds an entry by hand with only a "username" key under the "XSUserInfo" class name. Later
    // tests compare the raw stored list to these strings, so a save is expected to write exactly
    // these bytes.
    core::KeyedArchiver coder("XSUserInfo");
    coder.encodeString(passport, "username");
    return crypto::Base64::encode(coder.encodedData());
}

class XSUserInfoTest : public testing::Test {
protected:
    // The counter is made anew for each test, and tests zero it after their setup saves so that
    // only the step under test is counted.
    testsupport::NotificationCounter listUpdates{"userListUpdated"};
};

using List = std::vector<std::string>;

}  // namespace

TEST_F(XSUserInfoTest, NothingRememberedReadsAsAnEmptyListAndNoCurrentAccount) {
    EXPECT_TRUE(XSUserInfo::getAllUserInfo().empty());
    EXPECT_EQ(XSUserInfo::getCurrentUserInfo(), nullptr);
}

TEST_F(XSUserInfoTest, SavingKeepsNewestFirstOnePerPassportAndAtMostFive) {
    // Each save puts its passport at the front, so five saves leave them in reverse order.
    for (const char* passport : {"p1", "p2", "p3", "p4", "p5"}) record(passport)->saveUserInfo();
    EXPECT_EQ(remembered(), (List{"p5", "p4", "p3", "p2", "p1"}));

    record("p6")->saveUserInfo();  // the oldest goes
    EXPECT_EQ(remembered(), (List{"p6", "p5", "p4", "p3", "p2"}));

    record("p3")->saveUserInfo();  // moved to the front, not doubled
    EXPECT_EQ(remembered(), (List{"p3", "p6", "p5", "p4", "p2"}));
    EXPECT_EQ(account(), "p3");
    // Seven posts: five first saves, p6 and p3, so a save posts even when it only moves an
    // existing entry.
    EXPECT_EQ(listUpdates.count, 7);

    record("P3")->saveUserInfo();  // passports compare case-sensitively
    // The new "P3" goes to the front, and the list, now six long, drops its last entry p2.
    EXPECT_EQ(remembered(), (List{"P3", "p3", "p6", "p5", "p4"}));
}

TEST_F(XSUserInfoTest, SavingEmptiesTheLastPassport) {
    // Any earlier value is cleared by a save.
    XSDataCenter::getInstance().lastPassport = "earlier";
    record("p1")->saveUserInfo();
    EXPECT_EQ(XSDataCenter::getInstance().lastPassport, "");
}

TEST_F(XSUserInfoTest, ARecordWithoutPassportStoresNothingButStillPosts) {
    record("p1")->saveUserInfo();
    XSDataCenter::getInstance().lastPassport = "earlier";
    listUpdates.count = 0;

    // An empty passport changes neither the list nor the account, yet still clears lastPassport
    // and posts exactly once.
    record("")->saveUserInfo();

    EXPECT_EQ(remembered(), (List{"p1"}));
    EXPECT_EQ(account(), "p1");
    EXPECT_EQ(XSDataCenter::getInstance().lastPassport, "");
    EXPECT_EQ(listUpdates.count, 1);
}

TEST_F(XSUserInfoTest, OnlyThePassportIsStored) {
    auto info = record("vorndal01", "Pa55wordThatMustNotBeStored");
    info->mobile = "13800138000";
    info->saveUserInfo();
    // Forces the defaults to disk so the file read below sees what was stored; the raw bytes are
    // then searched for the password and the mobile number.
    ASSERT_TRUE(core::UserDefaults::standard().synchronize());

    std::ifstream file(core::UserDefaults::standard().file(), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored.find("Pa55word"), std::string::npos);
    EXPECT_EQ(stored.find("13800138000"), std::string::npos);

    auto all = XSUserInfo::getAllUserInfo();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->passport, "vorndal01");
    // Records read back carry only their passport; every other field comes back empty.
    EXPECT_EQ(all[0]->password, "");
    EXPECT_EQ(all[0]->mobile, "");
}

TEST_F(XSUserInfoTest, AnOverlongStoredListIsTrimmedByTheNextSave) {
    core::Value list = core::Value::array();
    for (const char* passport : {"a", "b", "c", "d", "e", "f", "g"}) list.push_back(entryFor(passport));
    core::UserDefaults::standard().setObject(list, "LoginInfoList");
    // Reading does not trim the seven entries written directly.
    EXPECT_EQ(remembered(), (List{"a", "b", "c", "d", "e", "f", "g"}));

    record("h")->saveUserInfo();
    // The next save puts h in front and cuts the list to five, dropping e, f and g.
    EXPECT_EQ(remembered(), (List{"h", "a", "b", "c", "d"}));
    EXPECT_EQ(core::UserDefaults::standard().objectForKey("LoginInfoList")->size(), 5u);
}

TEST_F(XSUserInfoTest, EntriesThisVersionCannotReadAreKeptInTheirPlaceAndCountTowardsFive) {
    auto newer = *crypto::Base64::decode(entryFor("newer"));
    newer[4] = 2;  // the archive format's version
    // Three unreadable kinds: an archive with a changed version byte, plain text and a number.
    const core::Value unreadable[] = {crypto::Base64::encode(newer), "not an archive", 42};
    const core::Value stored = {entryFor("a"), unreadable[0], entryFor("b"), unreadable[1], unreadable[2]};
    core::UserDefaults::standard().setObject(stored, "LoginInfoList");
    const auto list = [] { return *core::UserDefaults::standard().objectForKey("LoginInfoList"); };

    record("b", "changed")->saveUserInfoIfExist();
    record("absent")->removeUserInfo();
    // Updating b, whose stored form holds only its passport, and removing an absent passport both
    // leave the raw list unchanged byte for byte.
    EXPECT_EQ(list(), stored);

    record("a")->removeUserInfo();
    // Only a's entry goes; the unreadable ones keep their positions.
    EXPECT_EQ(list(), (core::Value{unreadable[0], entryFor("b"), unreadable[1], unreadable[2]}));

    record("c")->saveUserInfo();
    record("d")->saveUserInfo();
    EXPECT_EQ(remembered(), (List{"d", "c", "b"}));
    // After c and d the list would hold six entries, so the last one, the number 42, is cut;
    // unreadable entries count towards the five and are dropped from the end like any other.
    EXPECT_EQ(list(), (core::Value{entryFor("d"), entryFor("c"), unreadable[0], entryFor("b"), unreadable[1]}));
}

TEST_F(XSUserInfoTest, SaveIfExistTouchesOnlyARememberedPassport) {
    for (const char* passport : {"p1", "p2", "p3"}) record(passport)->saveUserInfo();
    // Set directly so the test can check that an in-place update leaves "account" as it was.
    core::UserDefaults::standard().setObject("p2", "account");
    listUpdates.count = 0;

    XSDataCenter::getInstance().lastPassport = "earlier";
    // An absent passport changes nothing and posts nothing, but lastPassport is still cleared.
    record("absent")->saveUserInfoIfExist();
    EXPECT_EQ(remembered(), (List{"p3", "p2", "p1"}));
    EXPECT_EQ(listUpdates.count, 0);
    EXPECT_EQ(XSDataCenter::getInstance().lastPassport, "");

    record("p2", "newPassword9")->saveUserInfoIfExist();
    // An update rewrites the entry in its own place, unlike saveUserInfo, which moves it to the
    // front.
    EXPECT_EQ(remembered(), (List{"p3", "p2", "p1"}));  // in place, not moved to the front
    EXPECT_EQ(account(), "p2");
    EXPECT_EQ(listUpdates.count, 1);

    // An empty passport does not post here, unlike saveUserInfo.
    record("")->saveUserInfoIfExist();
    EXPECT_EQ(listUpdates.count, 1);
}

TEST_F(XSUserInfoTest, RemovingForgetsThePassportAndOnlyThenTheCurrentAccount) {
    for (const char* passport : {"p1", "p2", "p3"}) record(passport)->saveUserInfo();
    listUpdates.count = 0;

    // Removing another passport leaves "account" untouched.
    record("p1")->removeUserInfo();  // not the current account
    EXPECT_EQ(remembered(), (List{"p3", "p2"}));
    EXPECT_EQ(account(), "p3");

    record("p3")->removeUserInfo();  // the current account
    EXPECT_EQ(remembered(), (List{"p2"}));
    // Removing the current passport sets "account" to an empty string rather than deleting the
    // key.
    EXPECT_EQ(account(), "");
    EXPECT_EQ(XSUserInfo::getCurrentUserInfo(), nullptr);

    record("absent")->removeUserInfo();
    EXPECT_EQ(remembered(), (List{"p2"}));
    // Three posts: every removal posts, even one for a passport that is not stored.
    EXPECT_EQ(listUpdates.count, 3);
}

TEST_F(XSUserInfoTest, TheCurrentRecordIsTheRememberedOneNamedByAccount) {
    for (const char* passport : {"p1", "p2"}) record(passport)->saveUserInfo();
    struct Case {
        std::optional<std::string> account;
        std::optional<std::string> expected;
    } cases[] = {{"p1", "p1"}, {"p2", "p2"}, {"", std::nullopt}, {"p9", std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        if (c.account) core::UserDefaults::standard().setObject(*c.account, "account");
        else core::UserDefaults::standard().removeObjectForKey("account");
        auto current = XSUserInfo::getCurrentUserInfo();
        // Streams the case's account so that a failure shows which case failed.
        EXPECT_EQ(current ? std::optional(current->passport) : std::nullopt, c.expected) << c.account.value_or("<none>");
    }
}
