/*
 * Tests CurrentSession: the keyed-archive round trip, which values are stored enciphered by the
 * shared DesEncrypt, how missing or damaged archive values and a damaged local.dat are tolerated,
 * sign-in from cookies, clearing, the cookies sent with user requests, and privilege lookups. The
 * process-wide shared session loads once, so the tests of how it starts run inside inFreshProcess.
 * The other tests build their own sessions, mostly from filledSession.
 */
#include "common/session/CurrentSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/session/DesEncrypt.h"
#include "common/util/DeviceIdentifierItem.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestResources.h"

namespace {

// The file in the caches folder that the shared session loads from, and that saveToDisk,
// initSessionFromPhone and clear write.
std::filesystem::path localDat() { return core::Sandbox::caches() / "local.dat"; }

// Gives each field a non-default value so the round trip can tell archived fields from those that
// start over. remainedPoints needs more than 32 bits and remainedQuollCoin is negative, so width
// and sign are checked, and deviceId holds a value the device would not report.
CurrentSession filledSession() {
    CurrentSession session;
    session.AUTHKEY = "auth-1";
    session.JSESSIONID = "js-2";
    session.OPID = "op-3";
    session.phone = "13800000000";
    session.customerName = "张三";
    session.cardType = 4;
    session.isFirstLogin = false;
    session.remainedPoints = 5'000'000'000;
    session.remainedQuollCoin = -7;
    session.bBssAccount = true;
    session.accountName = "acc";
    session.nickName = "nick";
    session.photoUrl = "http://p/x.png";
    session.bSSOTicketSet = true;
    session.SSOTicket = "ST-1";
    session.BillingSessionID = "bill-9";
    session.bZeoPackBusiness = true;
    session.bFreeFlow = true;
    session.bVisitSSOFirstTime = false;
    session.medals.push_back("gold");
    session.privileges.push_back({7, core::Date::dateWithTimeIntervalSince1970(1e9)});
    session.deviceId = "not from the device";
    return session;
}

}  // namespace

// The shared session is read once per process: the tests of how it starts each run in a process of
// their own.
TEST(CurrentSession, WithoutAnArchiveTheSessionStartsFreshAndCountsAsAuthenticated) {
    testsupport::inFreshProcess([] {
        const auto& session = CurrentSession::sharedSession();
        EXPECT_EQ(session.AUTHKEY, "");
        EXPECT_EQ(session.OPID, "");
        EXPECT_EQ(session.customerName, std::nullopt);
        EXPECT_TRUE(session.isFirstLogin);
        EXPECT_TRUE(session.bVisitSSOFirstTime);
        // Empty values still count here, unlike the absent OPID in the damaged-archive test below,
        // where the session is not authenticated.
        EXPECT_TRUE(session.isAuthenticated());
        EXPECT_FALSE(session.deviceId.empty());
    });
}

TEST(CurrentSession, ArchiveRoundTripKeepsEveryArchivedField) {
    const CurrentSession original = filledSession();
    // encodeWithCoder gives archive bytes, fromBytes reads them back under the same root name, and
    // initWithCoder builds a new session from that reader.
    const auto coder = core::KeyedUnarchiver::fromBytes(original.encodeWithCoder(), "CurrentSession");
    ASSERT_TRUE(coder.has_value());
    const auto restored = CurrentSession::initWithCoder(*coder);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->AUTHKEY, "auth-1");
    EXPECT_EQ(restored->JSESSIONID, "js-2");
    EXPECT_EQ(restored->OPID, "op-3");
    EXPECT_EQ(restored->phone, "13800000000");
    EXPECT_EQ(restored->customerName, "张三");
    EXPECT_EQ(restored->cardType, 4);
    EXPECT_FALSE(restored->isFirstLogin);
    // 5'000'000'000 does not fit in 32 bits, so this fails if the archive narrows the count.
    EXPECT_EQ(restored->remainedPoints, 5'000'000'000);
    EXPECT_EQ(restored->remainedQuollCoin, -7);
    EXPECT_TRUE(restored->bBssAccount);
    EXPECT_EQ(restored->accountName, "acc");
    EXPECT_EQ(restored->nickName, "nick");
    EXPECT_EQ(restored->photoUrl, "http://p/x.png");
    EXPECT_TRUE(restored->bSSOTicketSet);
    EXPECT_EQ(restored->SSOTicket, "ST-1");
    EXPECT_EQ(restored->BillingSessionID, "bill-9");
    // What is not archived starts over, and the device id comes from the device again.
    EXPECT_FALSE(restored->bZeoPackBusiness);
    EXPECT_FALSE(restored->bFreeFlow);
    EXPECT_TRUE(restored->bVisitSSOFirstTime);
    EXPECT_TRUE(restored->medals.empty());
    EXPECT_TRUE(restored->privileges.empty());
    EXPECT_EQ(restored->deviceId, CurrentSession().deviceId);
}

TEST(CurrentSession, SecretsAreStoredEncipheredAndEmptyOnesAsOnePaddingBlock) {
    CurrentSession session = filledSession();
    session.JSESSIONID.clear();
    const auto coder = core::KeyedUnarchiver::fromBytes(session.encodeWithCoder(), "CurrentSession");
    ASSERT_TRUE(coder.has_value());
    const auto& des = DesEncrypt::sharedDesEncrypt();
    // The archive holds the enciphered Base64 text, never the plain secret. Comparing with
    // DesEncryptString of the same text works because the cipher gives the same output for the
    // same input.
    EXPECT_EQ(coder->decodeString("AUTHKEY"), des.DesEncryptString("auth-1"));
    EXPECT_EQ(coder->decodeString("SSOTICKET"), des.DesEncryptString("ST-1"));
    EXPECT_EQ(coder->decodeString("BILLINGSESSIONID"), des.DesEncryptString("bill-9"));
    // An empty JSESSIONID is still enciphered: one 8-byte padding block becomes 12 Base64
    // characters instead of an empty string.
    EXPECT_EQ(coder->decodeString("JSESSIONID")->size(), 12u);
    // OPID is archived as plain text.
    EXPECT_EQ(coder->decodeString("OPID"), "op-3");
}

TEST(CurrentSession, MissingOrDamagedValuesInTheArchiveReadSafely) {
    core::KeyedArchiver coder("CurrentSession");
    // An empty stored value reads back as empty text.
    coder.encodeString("", "AUTHKEY");
    // Text that does not decipher reads as empty text, and the rest of the archive still loads.
    coder.encodeString("garbage!", "JSESSIONID");
    coder.encodeString("13900000000", "PHONE");
    const auto reader = core::KeyedUnarchiver::fromBytes(coder.encodedData(), "CurrentSession");
    ASSERT_TRUE(reader.has_value());
    const auto session = CurrentSession::initWithCoder(*reader);
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->AUTHKEY, "");
    EXPECT_EQ(session->JSESSIONID, "");
    // A key that was never written stays absent rather than empty, and with OPID absent the
    // session is not authenticated.
    EXPECT_EQ(session->OPID, std::nullopt);
    EXPECT_FALSE(session->isAuthenticated());
    // A number missing from the archive reads as zero.
    EXPECT_EQ(session->cardType, 0);
}

TEST(CurrentSession, TheSharedSessionIsRestoredFromLocalDat) {
    testsupport::inFreshProcess([] {
        // The save comes before the first access, so the shared session picks up local.dat on that
        // access.
        ASSERT_TRUE(filledSession().saveToDisk());
        const auto& session = CurrentSession::sharedSession();
        EXPECT_EQ(session.AUTHKEY, "auth-1");
        EXPECT_EQ(session.phone, "13800000000");
    });
}

TEST(CurrentSession, ADamagedLocalDatGivesAFreshSession) {
    testsupport::inFreshProcess([] {
        // Bytes that are not a keyed archive make loading fail, and the shared session falls back
        // to fresh values.
        ASSERT_TRUE(core::Sandbox::writeAtomically(localDat(), core::bytesOf("not an archive")));
        const auto& session = CurrentSession::sharedSession();
        EXPECT_EQ(session.phone, "");
        EXPECT_TRUE(session.isAuthenticated());
    });
}

TEST(CurrentSession, AFolderNamedLocalDatGivesAFreshSessionThatCannotBeSaved) {
    testsupport::inFreshProcess([] {
        std::filesystem::create_directory(localDat());
        const auto& session = CurrentSession::sharedSession();
        EXPECT_EQ(session.phone, "");
        // saveToDisk reports failure and leaves the directory in place rather than replacing it.
        EXPECT_FALSE(session.saveToDisk());
        EXPECT_TRUE(std::filesystem::is_directory(localDat()));
    });
}

TEST(CurrentSession, WithoutAWholeCipherKeyNothingIsSavedOverTheStoredSecrets) {
    testsupport::inFreshProcess([] {
        // The key is too short to encipher with, so saveToDisk returns false before writing, and
        // the earlier file keeps its bytes.
        testsupport::useResources({{"des", {{"key", "short"}}}});
        ASSERT_TRUE(core::Sandbox::writeAtomically(localDat(), core::bytesOf("stored secrets")));
        EXPECT_FALSE(filledSession().saveToDisk());
        EXPECT_EQ(core::Sandbox::read(localDat()), core::bytesOf("stored secrets"));
    });
}

TEST(CurrentSession, SignInCookiesFillTheSessionAndSaveIt) {
    CurrentSession session;
    session.JSESSIONID = "kept";
    const auto cookie = [](const char* name, const char* value) {
        return *net::Cookie::create(name, value, "vorndal.example", "/");
    };
    // Only AUTHKEY and OPID cookies are taken. When a name repeats, the later cookie wins, other
    // names are ignored, and JSESSIONID keeps its value because no cookie supplies it.
    session.initSessionFromPhone("13700000000", "李四", 2, false,
                                 {cookie("AUTHKEY", "a1"), cookie("OPID", "o1"), cookie("OTHER", "x"), cookie("AUTHKEY", "a2")});
    EXPECT_EQ(session.AUTHKEY, "a2");
    EXPECT_EQ(session.OPID, "o1");
    EXPECT_EQ(session.JSESSIONID, "kept");
    EXPECT_EQ(session.cardType, 2);
    // initSessionFromPhone saves as well, so the phone is in local.dat straight away.
    const auto saved = core::KeyedUnarchiver::fromFile(localDat(), "CurrentSession");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->decodeString("PHONE"), "13700000000");
}

TEST(CurrentSession, ClearReturnsToTheSignedOutValuesAndSaves) {
    CurrentSession session = filledSession();
    // clear empties the sign-in values, account, points and privileges, sets bVisitSSOFirstTime
    // back to true and saves. customerName keeps its value and isFirstLogin stays false.
    session.clear();
    EXPECT_EQ(session.AUTHKEY, "");
    EXPECT_EQ(session.phone, "");
    EXPECT_EQ(session.customerName, "张三");
    EXPECT_EQ(session.accountName, "");
    EXPECT_FALSE(session.isFirstLogin);
    EXPECT_TRUE(session.bVisitSSOFirstTime);
    EXPECT_TRUE(session.privileges.empty());
    EXPECT_EQ(session.remainedPoints, 0);
    EXPECT_TRUE(std::filesystem::exists(localDat()));
}

TEST(CurrentSession, AFreshSessionSendsItsSessionCookiesEmpty) {
    testsupport::inFreshProcess([] {
        // Without a saved session every value is an empty text, which counts as present.
        ASSERT_FALSE(std::filesystem::exists(localDat()));
        const auto cookies = CurrentSession::userCookies();
        std::vector<std::pair<std::string, std::string>> sent;
        for (const auto& cookie : cookies) sent.emplace_back(cookie.name(), cookie.value());
        EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{
                            {"CTID", "056383426D6EE0BBA85CFF9F44F89210"}, {"AUTHKEY", ""}, {"OPID", ""}, {"JSESSIONID", ""}}));
    });
}

TEST(CurrentSession, UserCookiesStartWithTheAppIdAndCarryTheSessionWhenAuthenticated) {
    // This changes the process-wide shared session, and later tests in the same process see these
    // values.
    auto& session = CurrentSession::sharedSession();
    session.AUTHKEY = "a";
    session.OPID = "o";
    session.JSESSIONID = "j";
    auto cookies = CurrentSession::userCookies();
    ASSERT_EQ(cookies.size(), 4u);
    EXPECT_EQ(cookies[0].name(), "CTID");
    EXPECT_EQ(cookies[0].value(), "056383426D6EE0BBA85CFF9F44F89210");  // upper-case MD5 of "IOS-APP"
    EXPECT_EQ(cookies[1].name(), "AUTHKEY");
    EXPECT_EQ(cookies[2].name(), "OPID");
    EXPECT_EQ(cookies[3].name(), "JSESSIONID");
    EXPECT_EQ(cookies[3].value(), "j");
    EXPECT_EQ(cookies[3].path(), "/");

    // With OPID absent the session is not authenticated, so only the CTID cookie is sent.
    session.OPID.reset();
    cookies = CurrentSession::userCookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name(), "CTID");
}

TEST(CurrentSession, DeviceIdAndPrivileges) {
    CurrentSession session = filledSession();
    // getDeviceId ignores the deviceId set by filledSession and returns the device identifier, the
    // same on each call.
    EXPECT_EQ(session.getDeviceId(), DeviceIdentifierItem::identifier());
    EXPECT_EQ(session.getDeviceId(), session.getDeviceId());
    EXPECT_FALSE(session.getLoginInfo().has_value());
    // Privilege 7 ended in 2001: still listed, no longer granted.
    EXPECT_FALSE(session.isPrivilegeActive(7));
    EXPECT_FALSE(session.isPrivilegeActive(8));
    const core::Date tomorrow = core::Date::dateWithTimeIntervalSince1970(core::Date::now().timeIntervalSince1970() + 86400);
    // A privilege with no end date stays active, and one ending tomorrow is still active now.
    session.privileges.emplace_back(9, std::nullopt);
    session.privileges.emplace_back(10, tomorrow);
    session.privileges.emplace_back(5'000'000'000, std::nullopt);
    EXPECT_TRUE(session.isPrivilegeActive(9));
    EXPECT_TRUE(session.isPrivilegeActive(10));
    // Ids keep all 64 bits: 5'000'000'000 minus 2^32 (4'294'967'296) is 705'032'704, and that must
    // not match.
    EXPECT_TRUE(session.isPrivilegeActive(5'000'000'000));
    EXPECT_FALSE(session.isPrivilegeActive(705'032'704));  // the same id cut to 32 bits
    EXPECT_EQ(session.privilegeActiveDate(10), tomorrow);
    // privilegeActiveDate returns the stored end date, or nothing both for a privilege without one
    // and for an unknown id, so the two cases look alike.
    EXPECT_EQ(session.privilegeActiveDate(9), std::nullopt);
    EXPECT_EQ(session.privilegeActiveDate(7), core::Date::dateWithTimeIntervalSince1970(1e9));
    EXPECT_EQ(session.privilegeActiveDate(8), std::nullopt);
}
