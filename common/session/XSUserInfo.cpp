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

// One entry of the remembered list as stored, with its passport when this version can read it. An
// entry it can't read (another version's, or damaged) is written back as it came and keeps its place,
// counting against the limit like any other: it may well be a remembered account.
struct StoredEntry {
    std::optional<std::string> passport;
    core::Value stored;
};

StoredEntry entryFor(const XSUserInfo& record) { return {record.passport, archiveEntry(record)}; }

std::vector<StoredEntry> storedEntries() {
    std::vector<StoredEntry> entries;
    auto list = UserDefaultsUtils::valueWithKey(kListKey);
    if (!list || !list->is_array()) return entries;
    for (auto& entry : *list) {
        auto record = readEntry(entry);
        entries.push_back({record ? std::optional(record->passport) : std::nullopt, std::move(entry)});
    }
    return entries;
}

void storeEntries(const std::vector<StoredEntry>& entries) {
    core::Value list = core::Value::array();
    for (const auto& entry : entries) list.push_back(entry.stored);
    UserDefaultsUtils::saveValue(list, kListKey);
}

void eraseEntries(std::vector<StoredEntry>& entries, const std::string& passport) {
    std::erase_if(entries, [&](const StoredEntry& entry) { return entry.passport == passport; });
}

void postListUpdated() { core::NotificationCenter::defaultCenter().post("userListUpdated"); }

}  // namespace

void XSUserInfo::saveUserInfo() const {
    XSDataCenter::getInstance().lastPassport.clear();
    if (!passport.empty()) {
        auto entries = storedEntries();
        UserDefaultsUtils::saveValue(passport, kAccountKey);
        eraseEntries(entries, passport);
        entries.insert(entries.begin(), entryFor(*this));
        // Trimmed to the limit whatever length an older list had.
        if (entries.size() > maximumRemembered) entries.resize(maximumRemembered);
        storeEntries(entries);
    }
    postListUpdated();
}

void XSUserInfo::saveUserInfoIfExist() const {
    XSDataCenter::getInstance().lastPassport.clear();
    if (passport.empty()) return;
    auto entries = storedEntries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const StoredEntry& e) { return e.passport == passport; });
    if (found == entries.end()) return;
    *found = entryFor(*this);
    storeEntries(entries);
    postListUpdated();
}

void XSUserInfo::removeUserInfo() const {
    auto entries = storedEntries();
    eraseEntries(entries, passport);
    // A removed account must not stay the current one; any other current account stays.
    if (!passport.empty() && core::UserDefaults::standard().stringForKey(kAccountKey) == passport)
        UserDefaultsUtils::saveValue(std::string(), kAccountKey);
    storeEntries(entries);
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
