/*
 * Draws 16 random bytes from the provider's library context, sets the version and variant bits,
 * and formats the result as grouped upper-case hex.
 */
#include "platform/crypto/Uuid.h"

#include <array>
#include <cstdint>

#include <openssl/rand.h>

#include "platform/crypto/Hex.h"
#include "platform/crypto/Provider.h"

namespace crypto {

std::string Uuid::random() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes_ex(Provider::shared().context(), bytes.data(), bytes.size(), 0) != 1) return {};
    // For example 0xAB becomes 0x4B, so the third group always starts with the digit 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    const std::string hex = Hex::upper(bytes);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

}  // namespace crypto
