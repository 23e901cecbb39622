/*
 * Encrypts and decrypts with the shared provider's DES-CBC cipher by handing it to Provider::run
 * with a direction flag; the key and IV length checks, the padding and every failure case come
 * from run.
 */
#include "platform/crypto/Des.h"

#include "platform/crypto/Provider.h"

namespace crypto {

std::optional<core::Bytes> Des::encryptCbc(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv) {
    return Provider::run(Provider::shared().desCbc(), true, key, iv, data);
}

std::optional<core::Bytes> Des::decryptCbc(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv) {
    return Provider::run(Provider::shared().desCbc(), false, key, iv, data);
}

}  // namespace crypto
