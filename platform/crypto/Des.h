#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/Bytes.h"

namespace crypto {

// Single DES in CBC mode with PKCS7 padding. Kept only because stored files are enciphered with it.
class Des {
public:
    // `key` and `iv` are 8 bytes each; nothing for other lengths or when the cipher fails (decryption
    // of a length that is not a multiple of 8, or bad padding).
    static std::optional<core::Bytes> encryptCbc(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                                                 std::span<const std::uint8_t> iv);
    static std::optional<core::Bytes> decryptCbc(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                                                 std::span<const std::uint8_t> iv);
};

}  // namespace crypto
