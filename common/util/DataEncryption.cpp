/*
 * Thin wrappers over the platform AES, Base64 and hex helpers. Both cipher calls make their
 * 16-byte key with keyFromText, so the same key text encrypts and decrypts alike. The Base64 forms
 * differ from the library only by dropping padding or by stopping at a NUL.
 */
#include "common/util/DataEncryption.h"

#include <algorithm>
#include <array>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Hex.h"

namespace {

// The key text's UTF-8 bytes, at most 32, go into a zero-filled 33-byte buffer whose first 16 bytes
// are the key. Longer texts keep their first 32 bytes, so the key is always their first 16.
std::array<std::uint8_t, 16> keyFromText(std::string_view text) {
    // The 33rd byte is never filled and only the first 16 are read, so key texts that share their
    // first 16 bytes give the same key. A shorter text is zero-filled: "abc" gives its three bytes
    // followed by 13 zeros.
    std::array<std::uint8_t, 33> buffer{};
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 32), buffer.begin());
    std::array<std::uint8_t, 16> key{};
    std::copy_n(buffer.begin(), key.size(), key.begin());
    return key;
}

}  // namespace

std::optional<core::Bytes> DataEncryption::quollAES256EncryptWithKey(std::span<const std::uint8_t> data,
                                                                     std::string_view key) {
    return crypto::Aes::encryptEcb(data, keyFromText(key));
}

std::optional<core::Bytes> DataEncryption::quollAES256DecryptWithKey(std::span<const std::uint8_t> data,
                                                                     std::string_view key) {
    return crypto::Aes::decryptEcb(data, keyFromText(key));
}

std::string DataEncryption::newStringInBase64FromData(std::span<const std::uint8_t> data) {
    // Each trailing "=" is removed, so 2 bytes give 3 characters instead of 4.
    std::string text = crypto::Base64::encode(data);
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::string DataEncryption::base64encode(std::string_view text) {
    // With no NUL, find returns npos and substr keeps the whole text.
    const std::string_view untilNul = text.substr(0, text.find('\0'));
    return crypto::Base64::encode(core::bytesOf(untilNul));
}

std::string DataEncryption::stringWithHexBytes1(std::span<const std::uint8_t> data) { return crypto::Hex::upper(data); }

std::string DataEncryption::stringWithHexBytes2(std::span<const std::uint8_t> data) { return crypto::Hex::upper(data); }
