#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"

// Ciphers and text forms of data.
class DataEncryption {
public:
    // AES-128 in ECB mode with PKCS7 padding (the "256" of the names is historical). The key is made
    // from the key text: its UTF-8 bytes, zero-filled to 16 bytes or cut after the 16th. Stored records
    // were written with exactly this rule. Nothing when the cipher fails (decryption: a length that
    // is not a multiple of 16, or bad padding).
    static std::optional<core::Bytes> quollAES256EncryptWithKey(std::span<const std::uint8_t> data, std::string_view key);
    static std::optional<core::Bytes> quollAES256DecryptWithKey(std::span<const std::uint8_t> data, std::string_view key);

    // Base64 without "=" padding.
    static std::string newStringInBase64FromData(std::span<const std::uint8_t> data);
    // Base64 with padding of the text's UTF-8 bytes up to the first NUL.
    static std::string base64encode(std::string_view text);

    // Two upper-case hex digits per byte. The two names give the same text.
    static std::string stringWithHexBytes1(std::span<const std::uint8_t> data);
    static std::string stringWithHexBytes2(std::span<const std::uint8_t> data);
};
