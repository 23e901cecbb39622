/*
 * Builds the one cipher from two settings at first use and turns text into Base64 ciphertext and
 * back, mapping every failure to the empty text.
 */
#include "common/session/DesEncrypt.h"

#include "platform/core/Settings.h"
#include "platform/core/Utf8.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Des.h"

namespace {

constexpr std::size_t kBlock = 8;

core::Bytes firstBlockOf(const std::string& text) {
    // A setting shorter than a block leaves the cipher without a key: every call then fails safely.
    if (text.size() < kBlock) return {};
    // Only the first 8 bytes are used: a 12-byte setting keys the cipher with its first 8 and
    // ignores the rest.
    return core::Bytes(text.begin(), text.begin() + kBlock);
}

}  // namespace

const DesEncrypt& DesEncrypt::sharedDesEncrypt() {
    static const DesEncrypt cipher;
    return cipher;
}

DesEncrypt::DesEncrypt()
    : key_(firstBlockOf(core::Settings::shared().text("des.key"))), iv_(firstBlockOf(core::Settings::shared().text("des.iv"))) {}

std::string DesEncrypt::DesEncryptString(std::string_view text) const {
    const auto enciphered = crypto::Des::encryptCbc(core::bytesOf(text), key_, iv_);
    return enciphered ? crypto::Base64::encode(*enciphered) : std::string();
}

std::string DesEncrypt::DesDecryptString(std::string_view base64) const {
    const auto bytes = crypto::Base64::decode(base64);
    if (!bytes) return {};
    const auto deciphered = crypto::Des::decryptCbc(*bytes, key_, iv_);
    if (!deciphered) return {};
    std::string text = core::textOf(*deciphered);
    // Deciphered bytes that are not UTF-8 give "" rather than broken text.
    return core::Utf8::isValid(text) ? text : std::string();
}
