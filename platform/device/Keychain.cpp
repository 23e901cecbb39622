/*
 * Keeps keychain items as a JSON file with an "items" array of string attributes and hex-encoded
 * data. Each public operation takes the process-wide file lock and loads the whole file into
 * Contents. It then works on the item list and, when something changed, saves the whole list back
 * through an atomic write. Entries that fail to parse ride along in Contents.unusable. add and
 * update keep the service, account and access group triple unique.
 */
#include "platform/device/Keychain.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/Value.h"
#include "platform/crypto/Hex.h"

namespace device {
namespace fs = std::filesystem;
namespace {

// One lock for every keychain of the process: each operation is a whole read-modify-write of the file.
std::mutex& fileLock() {
    static std::mutex lock;
    return lock;
}

// What the file holds. Nothing is ever dropped by a write: entries this version can't use are written
// back as they were, and a file that can't be read or parsed at all is moved aside first.
struct Contents {
    std::vector<KeychainItem> items;
    std::vector<core::Value> unusable;
    // Stays true for a missing file, unreadable bytes, bad JSON or no "items" array; save uses it
    // to move such a file aside before writing.
    bool fileUnread = true;
};

Contents load(const fs::path& file) {
    Contents contents;
    const auto bytes = core::Sandbox::read(file);
    const auto root = bytes ? core::parseJson(*bytes) : std::nullopt;
    const core::Value* list = root ? core::member(*root, "items") : nullptr;
    if (list == nullptr || !list->is_array()) return contents;
    contents.fileUnread = false;
    for (const auto& entry : *list) {
        KeychainItem item;
        bool wellFormed = true;
        // When stringMember yields nothing for an attribute, the whole entry is marked unusable
        // rather than given an empty field.
        const auto text = [&](const char* key, std::string& field) {
            auto value = core::stringMember(entry, key);
            if (value) field = std::move(*value);
            else wellFormed = false;
        };
        text("service", item.service);
        text("account", item.account);
        text("accessGroup", item.accessGroup);
        text("generic", item.generic);
        text("label", item.label);
        text("description", item.description);
        std::string data;
        text("data", data);
        auto secret = crypto::Hex::decode(data);
        if (!wellFormed || !secret) {
            contents.unusable.push_back(entry);
            continue;
        }
        item.data = std::move(*secret);
        contents.items.push_back(std::move(item));
    }
    return contents;
}

// Writes the items, then the unusable entries as they were read.
Keychain::Status save(const fs::path& file, const Contents& contents) {
    core::Value list = core::Value::array();
    for (const auto& item : contents.items) {
        list.push_back({{"service", item.service},
                        {"account", item.account},
                        {"accessGroup", item.accessGroup},
                        {"generic", item.generic},
                        {"label", item.label},
                        {"description", item.description},
                        {"data", crypto::Hex::lower(item.data)}});
    }
    for (const auto& entry : contents.unusable) list.push_back(entry);
    const core::Value root = {{"version", 1}, {"items", std::move(list)}};
    std::string text;
    try {
        // Dumping happens before any file is touched, so an attribute that is not UTF-8 leaves the
        // stored file as it was.
        text = root.dump(2);
    } catch (const core::Value::type_error&) {
        return Keychain::Status::invalidItem;  // a text attribute that is not UTF-8
    }
    std::error_code ec;
    // create_directories returns true only when it made a directory, so permissions are narrowed
    // only on a folder this call created.
    if (fs::create_directories(file.parent_path(), ec)) {
        fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // An unread file is moved aside rather than overwritten, so its bytes survive; if that fails,
    // nothing is written.
    if (contents.fileUnread && !core::Sandbox::moveAside(file)) return Keychain::Status::writeFailed;
    if (!core::Sandbox::writeAtomically(file, core::bytesOf(text))) return Keychain::Status::writeFailed;
    // The temporary file is created owner-only already; this keeps it so whatever wrote it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    return Keychain::Status::success;
}

bool matches(const KeychainItem& item, const KeychainQuery& query) {
    // Unset query fields are wildcards. generic can narrow a match but, unlike the other three, is
    // not part of an item's key.
    return (!query.service || *query.service == item.service) && (!query.account || *query.account == item.account) &&
           (!query.accessGroup || *query.accessGroup == item.accessGroup) &&
           (!query.generic || *query.generic == item.generic);
}

bool sameKey(const KeychainItem& a, const KeychainItem& b) {
    return a.service == b.service && a.account == b.account && a.accessGroup == b.accessGroup;
}

// Pairwise check, quadratic in the item count; update needs it because several items may have been
// changed to one key.
bool hasDuplicateKeys(const std::vector<KeychainItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (sameKey(items[i], items[j])) return true;
        }
    }
    return false;
}

}  // namespace

Keychain& Keychain::shared() {
    // One per file, as the sandbox root is read afresh each time.
    static std::mutex lock;
    static std::map<fs::path, std::unique_ptr<Keychain>> keychains;
    // The path is rebuilt from the sandbox root on each call, so a changed root yields a different
    // Keychain. Entries are never erased, so a returned reference stays valid for the process.
    const fs::path file = core::Sandbox::root() / "Library" / "Keychains" / "keychain.db";
    std::lock_guard guard(lock);
    auto& keychain = keychains[file];
    if (!keychain) keychain = std::make_unique<Keychain>(file, core::Settings::shared().text("keychain.accessGroup"));
    return *keychain;
}

Keychain::Keychain(fs::path file, std::string defaultAccessGroup)
    : file_(std::move(file)), defaultAccessGroup_(std::move(defaultAccessGroup)) {}

std::optional<KeychainItem> Keychain::find(const KeychainQuery& query) const { return lookup(query).item; }

Keychain::Lookup Keychain::lookup(const KeychainQuery& query) const {
    std::lock_guard guard(fileLock());
    auto contents = load(file_);
    for (auto& item : contents.items) {
        if (matches(item, query)) return {Status::success, std::move(item)};
    }
    // No file at all is an empty keychain; one that is there and did not read is no answer.
    std::error_code ec;
    const bool missing = fs::symlink_status(file_, ec).type() == fs::file_type::not_found;
    // readFailed is returned only when the path exists (a dangling symlink counts) and did not
    // load. A missing file is an empty keychain and gives itemNotFound.
    return {contents.fileUnread && !missing ? Status::readFailed : Status::itemNotFound, std::nullopt};
}

Keychain::Status Keychain::add(KeychainItem item) {
    std::lock_guard guard(fileLock());
    // The group is defaulted before the duplicate check. With default group "g", adding service
    // "s", account "a" and no group collides with a stored ("s", "a", "g").
    if (item.accessGroup.empty()) item.accessGroup = defaultAccessGroup_;
    auto contents = load(file_);
    for (const auto& stored : contents.items) {
        if (sameKey(stored, item)) return Status::duplicateItem;
    }
    contents.items.push_back(std::move(item));
    return save(file_, contents);
}

Keychain::Status Keychain::update(const KeychainQuery& query, const KeychainChanges& changes) {
    std::lock_guard guard(fileLock());
    auto contents = load(file_);
    bool found = false;
    for (auto& item : contents.items) {
        if (!matches(item, query)) continue;
        found = true;
        if (changes.service) item.service = *changes.service;
        if (changes.account) item.account = *changes.account;
        // An empty access-group change also means the default group, as in add.
        if (changes.accessGroup) item.accessGroup = changes.accessGroup->empty() ? defaultAccessGroup_ : *changes.accessGroup;
        if (changes.generic) item.generic = *changes.generic;
        if (changes.label) item.label = *changes.label;
        if (changes.description) item.description = *changes.description;
        if (changes.data) item.data = *changes.data;
    }
    if (!found) return Status::itemNotFound;
    // Every matching item gets the same changes. A query on service "s" matching ("s","a1","g")
    // and ("s","a2","g"), with account set to "a", makes two equal keys, so nothing is saved.
    if (hasDuplicateKeys(contents.items)) return Status::duplicateItem;
    return save(file_, contents);
}

Keychain::Status Keychain::remove(const KeychainQuery& query) {
    std::lock_guard guard(fileLock());
    auto contents = load(file_);
    const auto removed = std::erase_if(contents.items, [&](const KeychainItem& item) { return matches(item, query); });
    // An unreadable file has no items, so remove, like update, reports itemNotFound there and
    // leaves the file in place.
    if (removed == 0) return Status::itemNotFound;
    return save(file_, contents);
}

}  // namespace device
