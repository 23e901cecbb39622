#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/Bytes.h"

namespace crypto {

// AES-128 in ECB mode with PKCS7 padding, as the stored records that use it were written.
class Aes {
public:
    // `key` is 16 bytes; nothing for another length or when the cipher fails (decryption of a length
    // that is not a multiple of 16, or bad padding).
    static std::optional<core::Bytes> encryptEcb(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key);
    static std::optional<core::Bytes> decryptEcb(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key);
};

}  // namespace crypto
