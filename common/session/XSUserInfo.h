#pragma once

#include <memory>
#include <string>
#include <vector>

namespace core {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace core

// A passport user record, and the remembered accounts the sign-in screen offers ("LoginInfoList" in
// the standard user defaults, newest first, one per passport, at most five). Only the passport is
// remembered: the password stays in memory. An entry this version can't read (another version's) is
// never offered but is kept as it is, in its place, and counts towards the five.
class XSUserInfo : public std::enable_shared_from_this<XSUserInfo> {
public:
    static constexpr std::size_t maximumRemembered = 5;

    // Empty = none.
    std::string passport;
    // As typed; never stored.
    std::string password;
    std::string mobile;

    // Puts this record first in the remembered list, makes its passport the current account and posts
    // "userListUpdated". A record without a passport stores nothing but still posts.
    void saveUserInfo() const;
    // Replaces the remembered record with this passport in place; nothing when there is none.
    void saveUserInfoIfExist() const;
    // Forgets the remembered record with this passport and posts "userListUpdated".
    void removeUserInfo() const;

    // The remembered records, newest first; empty when nothing is remembered.
    static std::vector<std::shared_ptr<XSUserInfo>> getAllUserInfo();
    // The remembered record of the current account (user default "account"), or none.
    static std::shared_ptr<XSUserInfo> getCurrentUserInfo();

    // The archived form: the passport under "username", nothing else.
    void encodeWithCoder(core::KeyedArchiver& coder) const;
    static std::shared_ptr<XSUserInfo> initWithCoder(const core::KeyedUnarchiver& coder);
};
