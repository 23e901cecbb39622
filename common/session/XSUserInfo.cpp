#include "common/session/XSUserInfo.h"

#include <algorithm>
#include <string_view>

#include "common/session/UserDefaultsUtils.h"
#include "common/session/XSDataCenter.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Value.h"
#include "platform/crypto/Base64.h"

namespace {

constexpr std::string_view kListKey = "LoginInfoList";
constexpr std::string_view kAccountKey = "account";
constexpr std::string_view kArchiveClass = "XSUserInfo";

// Each list entry is one keyed archive of a record, kept as Base64 text in the defaults.
std::string archiveEntry(const XSUserInfo& record) {
    core::KeyedArchiver coder{std::string(kArchiveClass)};
    record.encodeWithCoder(coder);
    return crypto::Base64::encode(coder.encodedData());
}

std::shared_ptr<XSUserInfo> readEntry(const core::Value& entry) {
    if (!entry.is_string()) return nullptr;
    auto data = crypto::Base64::decode(entry.get<std::string>());
    if (!data) return nullptr;
    auto coder = core::KeyedUnarchiver::fromBytes(*data, kArchiveClass);
    if (!coder) return nullptr;
    auto record = XSUserInfo::initWithCoder(*coder);
    if (record->passport.empty()) return nullptr;
    return record;
}

// The remembered passports, newest first. Entries that no longer read are left out, so the next
// write drops them.
std::vector<std::string> storedPassports() {
    std::vector<std::string> passports;
    for (const auto& record : XSUserInfo::getAllUserInfo()) passports.push_back(record->passport);
    return passports;
}

void storePassports(const std::vector<std::string>& passports) {
    core::Value list = core::Value::array();
    for (const auto& passport : passports) {
        XSUserInfo record;
        record.passport = passport;
        list.push_back(archiveEntry(record));
    }
    UserDefaultsUtils::saveValue(list, kListKey);
}

void postListUpdated() { core::NotificationCenter::defaultCenter().post("userListUpdated"); }

}  // namespace

void XSUserInfo::saveUserInfo() const {
    XSDataCenter::getInstance().lastPassport.clear();
    if (!passport.empty()) {
        auto passports = storedPassports();
        UserDefaultsUtils::saveValue(passport, kAccountKey);
        std::erase(passports, passport);
        passports.insert(passports.begin(), passport);
        // Trimmed to the limit whatever length an older list had.
        if (passports.size() > maximumRemembered) passports.resize(maximumRemembered);
        storePassports(passports);
    }
    postListUpdated();
}

void XSUserInfo::saveUserInfoIfExist() const {
    XSDataCenter::getInstance().lastPassport.clear();
    if (passport.empty()) return;
    auto passports = storedPassports();
    // Only the passport is archived, so the record in place is rewritten as it was.
    if (std::find(passports.begin(), passports.end(), passport) == passports.end()) return;
    storePassports(passports);
    postListUpdated();
}

void XSUserInfo::removeUserInfo() const {
    auto passports = storedPassports();
    std::erase(passports, passport);
    // A removed account must not stay the current one; any other current account stays.
    if (!passport.empty() && core::UserDefaults::standard().stringForKey(kAccountKey) == passport)
        UserDefaultsUtils::saveValue(std::string(), kAccountKey);
    storePassports(passports);
    postListUpdated();
}

std::vector<std::shared_ptr<XSUserInfo>> XSUserInfo::getAllUserInfo() {
    std::vector<std::shared_ptr<XSUserInfo>> records;
    auto list = UserDefaultsUtils::valueWithKey(kListKey);
    if (!list || !list->is_array()) return records;
    for (const auto& entry : *list) {
        if (auto record = readEntry(entry)) records.push_back(std::move(record));
    }
    return records;
}

std::shared_ptr<XSUserInfo> XSUserInfo::getCurrentUserInfo() {
    auto account = core::UserDefaults::standard().stringForKey(kAccountKey);
    if (!account || account->empty()) return nullptr;
    for (auto& record : getAllUserInfo()) {
        if (record->passport == *account) return record;
    }
    return nullptr;
}

void XSUserInfo::encodeWithCoder(core::KeyedArchiver& coder) const { coder.encodeString(passport, "username"); }

std::shared_ptr<XSUserInfo> XSUserInfo::initWithCoder(const core::KeyedUnarchiver& coder) {
    auto record = std::make_shared<XSUserInfo>();
    record->passport = coder.decodeString("username").value_or(std::string());
    return record;
}
