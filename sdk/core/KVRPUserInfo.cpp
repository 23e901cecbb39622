/*
 * Archives the user record as a keyed archive rooted at "KVRPUserInfo", storing each present field
 * ciphered under the user-info key at its name from kFields. Reading walks the same table back.
 * archiveSignInReply updates the record from a sign-in reply and archives it, and restores the
 * earlier record when the write fails.
 */
#include "sdk/core/KVRPUserInfo.h"

#include <array>
#include <system_error>
#include <utility>

#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"
#include "sdk/core/ArchiveFile.h"
#include "sdk/core/CMQuollUtil.h"

namespace {

constexpr const char* kRootClass = "KVRPUserInfo";

using Field = std::optional<std::string> KVRPUserInfo::*;
// The archive keys in the order they are written.
constexpr std::array<std::pair<const char*, Field>, 15> kFields = {{
    {"token", &KVRPUserInfo::token},
    {"phoneNo", &KVRPUserInfo::phoneNo},
    {"UUID", &KVRPUserInfo::UUID},
    {"sourceUUID", &KVRPUserInfo::sourceUUID},
    {"aid", &KVRPUserInfo::aid},
    {"appid", &KVRPUserInfo::appid},
    {"identity", &KVRPUserInfo::identity},
    {"uPhoto", &KVRPUserInfo::uPhoto},
    {"uNickName", &KVRPUserInfo::uNickName},
    {"passport", &KVRPUserInfo::passport},
    {"password", &KVRPUserInfo::password},
    {"channel", &KVRPUserInfo::channel},
    {"appchannel", &KVRPUserInfo::appchannel},
    {"platformid", &KVRPUserInfo::platformid},
    {"platformversion", &KVRPUserInfo::platformversion},
}};

}  // namespace

std::filesystem::path KVRPUserInfo::archivePath() { return core::Sandbox::documents() / "info.quoll"; }

bool KVRPUserInfo::archiveExists() {
    std::error_code ec;
    return std::filesystem::exists(archivePath(), ec);
}

void KVRPUserInfo::deleteArchive() {
    std::error_code ec;
    // A file is ours to delete; anything else in its place (a folder) is kept aside instead.
    if (!std::filesystem::remove(archivePath(), ec) && ec) core::Sandbox::moveAside(archivePath());
}

std::optional<KVRPUserInfo> KVRPUserInfo::archivedRecord() {
    return ArchiveFile::load<KVRPUserInfo>(archivePath(), fromArchive);
}

bool KVRPUserInfo::archiveToFile(const std::filesystem::path& file) const {
    const std::string key = CMQuollUtil::userInfoKey();
    core::KeyedArchiver archiver(kRootClass);
    for (const auto& [name, field] : kFields) {
        // An absent field is simply not written, so it reads back as absent.
        if (const auto ciphered = CMQuollUtil::stringEncodeToAES(this->*field, key)) archiver.encodeString(*ciphered, name);
    }
    return archiver.archiveToFile(file);
}

bool KVRPUserInfo::archiveSignInReply(const core::Value& reply,
                                      const std::function<void(KVRPUserInfo& record, const core::Value& item)>& fill) {
    const core::Value* item = core::member(reply, "item");
    auto signedIn = item ? CMQuollUtil::textIn(*item, "cIdentity") : std::nullopt;
    // An empty identity counts as no sign-in, the same as a missing one.
    if (!signedIn || signedIn->empty()) return false;
    // The copy lets a failed write restore every field, including anything that fill changed.
    const KVRPUserInfo previous = *this;
    identity = std::move(signedIn);
    aid = CMQuollUtil::textIn(*item, "nUserId");
    fill(*this, *item);
    if (archiveToFile(archivePath())) return true;
    *this = previous;
    return false;
}

std::optional<KVRPUserInfo> KVRPUserInfo::unarchiveFromFile(const std::filesystem::path& file) {
    const auto bytes = core::Sandbox::read(file);
    return bytes ? fromArchive(*bytes) : std::nullopt;
}

std::optional<KVRPUserInfo> KVRPUserInfo::fromArchive(const core::Bytes& bytes) {
    const auto archive = core::KeyedUnarchiver::fromBytes(bytes, kRootClass);
    if (!archive) return std::nullopt;
    const std::string key = CMQuollUtil::userInfoKey();
    KVRPUserInfo record;
    for (const auto& [name, field] : kFields) {
        // A key that is not in the archive gives nothing and the field stays absent; so does a
        // value that does not decipher.
        record.*field = CMQuollUtil::stringDecodeFromAES(archive->decodeString(name), key);
    }
    return record;
}
