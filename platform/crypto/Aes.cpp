/*
 * Passes both directions to the shared Provider's AES-128 ECB cipher, with an empty IV since ECB
 * uses none; the flag selects encryption.
 */
#include "platform/crypto/Aes.h"

#include "platform/crypto/Provider.h"

namespace crypto {

std::optional<core::Bytes> Aes::encryptEcb(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
    return Provider::run(Provider::shared().aes128Ecb(), true, key, {}, data);
}

std::optional<core::Bytes> Aes::decryptEcb(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
    return Provider::run(Provider::shared().aes128Ecb(), false, key, {}, data);
}

}  // namespace crypto
