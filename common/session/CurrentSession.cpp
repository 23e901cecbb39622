/*
 * Keeps the single session object, built lazily from the Caches archive or from fresh values, and
 * written back whole by saveToDisk after a sign-in or a clear. The four secret strings pass
 * through the shared DES cipher on the way out and back, and the other archived fields are stored
 * plainly. Privileges, medals and the zero-pack, free-flow and first-visit flags live only in
 * memory. Request cookies are rebuilt from the shared session on each call.
 */
#include "common/session/CurrentSession.h"

#include <algorithm>

#include "common/net/HttpCookieWrapper.h"
#include "common/session/DesEncrypt.h"
#include "common/util/DeviceIdentifierItem.h"
#include "common/util/IdentifierAddition.h"
#include "common/util/MD5Addition.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Text.h"

namespace {

constexpr const char* kClassName = "CurrentSession";
constexpr const char* kFileName = "local.dat";

std::filesystem::path archiveFile() { return core::Sandbox::caches() / kFileName; }

// A missing or empty stored value gives "" without touching the cipher; a value that fails to
// decipher also comes back as "".
std::string deciphered(const core::KeyedUnarchiver& coder, std::string_view key) {
    const auto stored = coder.decodeString(key);
    if (!stored || stored->empty()) return {};
    return DesEncrypt::sharedDesEncrypt().DesDecryptString(*stored);
}

// An absent value writes no key at all, rather than an empty text.
void encodeOptional(core::KeyedArchiver& coder, const std::optional<std::string>& value, std::string_view key) {
    if (value) coder.encodeString(*value, key);
}

}  // namespace

CurrentSession& CurrentSession::sharedSession() {
    // The static initialiser runs once, on the first call, so the archive is read once per process
    // and later changes on disk are not picked up.
    static CurrentSession session = [] {
        if (auto coder = core::KeyedUnarchiver::fromFile(archiveFile(), kClassName)) {
            if (auto restored = initWithCoder(*coder)) return std::move(*restored);
        }
        return CurrentSession();
    }();
    return session;
}

CurrentSession::CurrentSession() : deviceId(IdentifierAddition::uniqueDeviceIdentifier()) {}

std::optional<CurrentSession> CurrentSession::initWithCoder(const core::KeyedUnarchiver& coder) {
    CurrentSession session;
    // Restored into a default session, so the device id and every field the archive does not carry
    // (privileges, medals, the two plan flags, the first-visit flag) start at their constructor
    // values.
    session.AUTHKEY = deciphered(coder, "AUTHKEY");
    session.JSESSIONID = deciphered(coder, "JSESSIONID");
    session.OPID = coder.decodeString("OPID");
    session.phone = coder.decodeString("PHONE");
    session.customerName = coder.decodeString("CUSTOMERNAME");
    session.cardType = coder.decodeInt32("CARDTYPE");
    session.isFirstLogin = coder.decodeBool("ISFIRSTLOGIN");
    session.bSSOTicketSet = coder.decodeBool("ISSSOTICKETSET");
    session.SSOTicket = deciphered(coder, "SSOTICKET");
    session.BillingSessionID = deciphered(coder, "BILLINGSESSIONID");
    session.accountName = coder.decodeString("ACCOUNTNAME");
    session.bBssAccount = coder.decodeBool("ISBSSACCOUNT");
    session.nickName = coder.decodeString("NICKNAME");
    session.photoUrl = coder.decodeString("PHOTOURL");
    session.remainedPoints = coder.decodeInt64("REMAINEDPOINTS");
    session.remainedQuollCoin = coder.decodeInt64("REMAINEDQUOLLCOIN");
    return session;
}

core::Bytes CurrentSession::encodeWithCoder() const {
    const auto& des = DesEncrypt::sharedDesEncrypt();
    core::KeyedArchiver coder(kClassName);
    encodeOptional(coder, phone, "PHONE");
    // The four secrets are written every time, enciphered; the other texts are written only when
    // present.
    coder.encodeString(des.DesEncryptString(AUTHKEY), "AUTHKEY");
    coder.encodeString(des.DesEncryptString(JSESSIONID), "JSESSIONID");
    encodeOptional(coder, OPID, "OPID");
    encodeOptional(coder, customerName, "CUSTOMERNAME");
    coder.encodeInt32(cardType, "CARDTYPE");
    coder.encodeBool(isFirstLogin, "ISFIRSTLOGIN");
    coder.encodeBool(bSSOTicketSet, "ISSSOTICKETSET");
    coder.encodeString(des.DesEncryptString(SSOTicket), "SSOTICKET");
    coder.encodeString(des.DesEncryptString(BillingSessionID), "BILLINGSESSIONID");
    encodeOptional(coder, accountName, "ACCOUNTNAME");
    coder.encodeBool(bBssAccount, "ISBSSACCOUNT");
    encodeOptional(coder, nickName, "NICKNAME");
    encodeOptional(coder, photoUrl, "PHOTOURL");
    coder.encodeInt64(remainedPoints, "REMAINEDPOINTS");
    coder.encodeInt64(remainedQuollCoin, "REMAINEDQUOLLCOIN");
    return coder.encodedData();
}

bool CurrentSession::saveToDisk() const {
    // Without a key every secret would be stored as an empty text over the ones kept.
    if (!DesEncrypt::sharedDesEncrypt().hasKey()) return false;
    return core::Sandbox::writeAtomically(archiveFile(), encodeWithCoder());
}

void CurrentSession::initSessionFromPhone(std::string newPhone, std::optional<std::string> newCustomerName,
                                          std::int32_t newCardType, bool firstLogin,
                                          const std::vector<net::Cookie>& cookies) {
    phone = std::move(newPhone);
    customerName = std::move(newCustomerName);
    cardType = newCardType;
    isFirstLogin = firstLogin;
    // Only the three named cookies are taken; a value not among the cookies keeps what the session
    // held, and a repeated name leaves the last one.
    for (const auto& cookie : cookies) {
        if (cookie.name() == "JSESSIONID") JSESSIONID = cookie.value();
        if (cookie.name() == "AUTHKEY") AUTHKEY = cookie.value();
        if (cookie.name() == "OPID") OPID = cookie.value();
    }
    saveToDisk();
}

void CurrentSession::clear() {
    AUTHKEY.clear();
    JSESSIONID.clear();
    OPID = std::string();
    phone = std::string();
    cardType = 0;
    isFirstLogin = false;
    remainedPoints = 0;
    remainedQuollCoin = 0;
    bZeoPackBusiness = false;
    bFreeFlow = false;
    bBssAccount = false;
    accountName = std::string();
    nickName = std::string();
    photoUrl = std::string();
    medals = core::Value::array();
    privileges.clear();
    bSSOTicketSet = false;
    SSOTicket.clear();
    BillingSessionID.clear();
    bVisitSSOFirstTime = true;
    // When the save succeeds, the cleared state replaces the archive, so a relaunch also starts
    // signed out.
    saveToDisk();
}

bool CurrentSession::isAuthenticated() const { return OPID.has_value() && phone.has_value(); }

std::vector<net::Cookie> CurrentSession::userCookies() {
    std::vector<net::Cookie> cookies;
    const auto add = [&](const std::string& value, const std::string& name) {
        if (auto cookie = HttpCookieWrapper::init(value, name)) cookies.push_back(std::move(*cookie));
    };
    // CTID is the uppercased MD5 text of a fixed tag, or an empty value if the digest gives
    // nothing.
    add(core::asciiUppercased(MD5Addition::stringFromMD5("IOS-APP").value_or("")), "CTID");
    // The function is static, so it reads the shared session, never one it might seem to be called
    // through.
    const auto& session = sharedSession();
    if (session.isAuthenticated()) {
        add(session.AUTHKEY, "AUTHKEY");
        add(session.OPID.value_or(""), "OPID");
        add(session.JSESSIONID, "JSESSIONID");
    }
    return cookies;
}

// Reads the identifier item on each call rather than the deviceId field set at creation.
std::string CurrentSession::getDeviceId() const { return DeviceIdentifierItem::identifier(); }

bool CurrentSession::isPrivilegeActive(std::int64_t privilegeId) const {
    const core::Date now = core::Date::now();
    // Any matching entry that still holds is enough: with two entries of id 7, one ended and one
    // with no end, this is true.
    return std::any_of(privileges.begin(), privileges.end(),
                       [&](const auto& p) { return p.nId == privilegeId && p.isActiveAt(now); });
}

std::optional<core::Date> CurrentSession::privilegeActiveDate(std::int64_t privilegeId) const {
    // Only the first entry with the id counts: in that same case, if the ended entry comes first,
    // its end date is returned even though the privilege is active.
    const auto it = std::find_if(privileges.begin(), privileges.end(), [&](const auto& p) { return p.nId == privilegeId; });
    if (it == privileges.end()) return std::nullopt;
    return it->endDate;
}
