#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Bytes.h"
#include "platform/core/Value.h"

// The SDK's user record. Every field may be absent (nil), which is kept apart from the empty text.
// Archived to Documents/"info.quoll" with each field ciphered under the user-info key.
struct KVRPUserInfo {
    std::optional<std::string> token{};
    std::optional<std::string> phoneNo{};
    // The device identifier as upper-case hex of its UTF-8 bytes, sent as "uuid" to the passport service.
    std::optional<std::string> UUID{};
    // The device identifier itself, sent as "cImei" and "uuid" to the store platform.
    std::optional<std::string> sourceUUID{};
    std::optional<std::string> aid{};
    std::optional<std::string> appid{};
    std::optional<std::string> identity{};
    std::optional<std::string> uPhoto{};
    std::optional<std::string> uNickName{};
    std::optional<std::string> passport{};
    std::optional<std::string> password{};
    std::optional<std::string> channel{};
    std::optional<std::string> appchannel{};
    std::optional<std::string> platformid{};
    std::optional<std::string> platformversion{};

    bool operator==(const KVRPUserInfo&) const = default;

    // Documents/"info.quoll".
    static std::filesystem::path archivePath();
    // Whether archivePath() exists, readable or not.
    static bool archiveExists();
    // Removes archivePath(); a missing file is no error. Whatever is there that cannot be removed
    // as a file (a folder) is moved aside (Sandbox::moveAside).
    static void deleteArchive();
    // The record at archivePath(); nothing when there is none or it could not be read. A damaged
    // file counts as none and is moved aside, so that it is kept and yet cannot stand in the way of
    // the next sign-in; one that could not be read is left alone (ArchiveFile).
    static std::optional<KVRPUserInfo> archivedRecord();
    // Writes the record atomically (owner-only file); false when it could not be written.
    bool archiveToFile(const std::filesystem::path& file) const;
    // Takes a store sign-in reply's "item" into this record ("cIdentity" as the identity, "nUserId"
    // as the aid, then whatever `fill` adds) and archives it at archivePath(). False when the item
    // has no identity or the record could not be written, and then the record is as it was before,
    // so that nothing read from it answers a sign-in that failed.
    bool archiveSignInReply(const core::Value& reply,
                            const std::function<void(KVRPUserInfo& record, const core::Value& item)>& fill);
    // The archived record; nothing when the file is missing or is no readable archive. A field
    // that does not decipher reads as absent.
    static std::optional<KVRPUserInfo> unarchiveFromFile(const std::filesystem::path& file);
    // The record archived in `bytes`, as unarchiveFromFile reads it.
    static std::optional<KVRPUserInfo> fromArchive(const core::Bytes& bytes);
};
