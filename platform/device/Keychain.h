#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Bytes.h"

namespace device {

// A generic-password item. Attributes the caller leaves alone are empty texts; `data` is the
// item's secret value.
struct KeychainItem {
    std::string service{};
    std::string account{};
    std::string accessGroup{};
    std::string generic{};
    std::string label{};
    std::string description{};
    core::Bytes data{};

    bool operator==(const KeychainItem&) const = default;
};

// Which items an operation applies to: an item matches when every attribute the query names is
// equal; an empty query matches every item.
struct KeychainQuery {
    std::optional<std::string> service{};
    std::optional<std::string> account{};
    std::optional<std::string> accessGroup{};
    std::optional<std::string> generic{};
};

// The attributes an update sets; those left out keep their stored values.
struct KeychainChanges {
    std::optional<std::string> service;
    std::optional<std::string> account;
    std::optional<std::string> accessGroup;
    std::optional<std::string> generic;
    std::optional<std::string> label;
    std::optional<std::string> description;
    std::optional<core::Bytes> data;
};

// The app's keychain of generic-password items, kept in one file readable by the owner only.
// Every operation reads the file afresh, so all Keychain objects on one file agree. A file that
// can't be read or parsed counts as an empty keychain and is moved aside (Sandbox::moveAside) by the
// next write; a stored entry this version can't use is never found and is written back unchanged,
// after the usable items. As on the phone, service, account and access
// group together identify an item: no two items share all three.
class Keychain {
public:
    enum class Status {
        success,
        itemNotFound,   // nothing matched the query
        duplicateItem,  // another item already has this service, account and access group
        invalidItem,    // an attribute is not valid UTF-8 text
        writeFailed,    // the keychain file could not be written; nothing changed
        readFailed,     // the keychain file is there but could not be read or parsed
    };

    // A lookup's item, or why there is none.
    struct Lookup {
        Status status = Status::itemNotFound;
        std::optional<KeychainItem> item;
    };

    // The app's keychain: Library/Keychains/keychain.db under the sandbox root, with the access
    // group of the setting "keychain.accessGroup" as the default group.
    static Keychain& shared();

    // A keychain kept in `file`; items added without an access group go into `defaultAccessGroup`.
    Keychain(std::filesystem::path file, std::string defaultAccessGroup);

    const std::filesystem::path& file() const { return file_; }
    const std::string& defaultAccessGroup() const { return defaultAccessGroup_; }

    // The first stored item matching the query, in the order the items were added.
    std::optional<KeychainItem> find(const KeychainQuery& query) const;
    // The same, telling an item that is not there (itemNotFound) from a keychain file that can't be
    // read or parsed (readFailed), which find() takes for an empty keychain.
    Lookup lookup(const KeychainQuery& query) const;
    // Stores a new item; an empty access group becomes the default group.
    Status add(KeychainItem item);
    // Sets the changed attributes on every item matching the query.
    Status update(const KeychainQuery& query, const KeychainChanges& changes);
    // Deletes every item matching the query.
    Status remove(const KeychainQuery& query);

private:
    std::filesystem::path file_;
    std::string defaultAccessGroup_;
};

}  // namespace device
