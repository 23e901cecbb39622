#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/session/AccountOwnedPrivilege.h"
#include "platform/core/Bytes.h"
#include "platform/core/Date.h"
#include "platform/core/Value.h"
#include "platform/net/Cookie.h"

namespace core {
class KeyedUnarchiver;
}

// The operator web session, one per process: the cookie values the operator's pages use, the
// subscriber's display data, the single-sign-on ticket and the billing session id. It is restored
// from the archive "local.dat" in Caches on first use and written back by `saveToDisk`; the four
// secret values are stored DES-enciphered. Used on the main thread.
class CurrentSession {
public:
    static CurrentSession& sharedSession();

    std::string AUTHKEY;
    std::string JSESSIONID;
    std::optional<std::string> OPID = std::string();
    std::optional<std::string> phone = std::string();
    std::optional<std::string> customerName;
    std::int32_t cardType = 0;
    bool isFirstLogin = true;
    // Not archived: taken from the device at every creation.
    std::string deviceId;
    std::int64_t remainedPoints = 0;
    std::int64_t remainedQuollCoin = 0;
    bool bZeoPackBusiness = false;
    bool bFreeFlow = false;
    bool bBssAccount = false;
    std::optional<std::string> accountName;
    std::optional<std::string> nickName;
    std::optional<std::string> photoUrl;
    core::Value medals = core::Value::array();
    std::vector<AccountOwnedPrivilege> privileges;
    bool bSSOTicketSet = false;
    std::string SSOTicket;
    std::string BillingSessionID;
    bool bVisitSSOFirstTime = true;

    // A fresh session with the initial values.
    CurrentSession();
    // The session an archive holds; nothing when the bytes are no session archive.
    static std::optional<CurrentSession> initWithCoder(const core::KeyedUnarchiver& coder);
    core::Bytes encodeWithCoder() const;

    // Archives the session to "local.dat", replacing the file atomically; false when it could not be
    // written or the cipher has no key (the file is then left as it was).
    bool saveToDisk() const;
    // Takes the phone, names and card from a sign-in and the session values from its cookies, then saves.
    void initSessionFromPhone(std::string phone, std::optional<std::string> customerName, std::int32_t cardType,
                              bool firstLogin, const std::vector<net::Cookie>& cookies);
    // Back to the signed-out values (the customer name and device id stay), then saves.
    void clear();

    // True when the four session values are present; empty texts count as present.
    bool isAuthenticated() const;
    // "CTID" always, then "AUTHKEY", "OPID" and "JSESSIONID" of the shared session when it is authenticated.
    static std::vector<net::Cookie> userCookies();
    // The session keeps no user record of its own: always nothing.
    std::optional<core::Value> getLoginInfo() const { return std::nullopt; }
    // The keychain device identifier.
    std::string getDeviceId() const;

    // Whether a privilege with that id is in the list and still holds (no end date, or one in the
    // future): an expired privilege grants nothing even while the list still holds it.
    bool isPrivilegeActive(std::int64_t privilegeId) const;
    // The end date of the first privilege with that id; nothing when there is none or it has no end.
    std::optional<core::Date> privilegeActiveDate(std::int64_t privilegeId) const;
};
