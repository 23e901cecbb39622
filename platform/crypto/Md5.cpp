#include "platform/crypto/Md5.h"

#include <cstdlib>

#include <openssl/evp.h>

#include "platform/crypto/Hex.h"
#include "platform/crypto/Provider.h"

namespace crypto {

Md5::Digest Md5::digest(std::span<const std::uint8_t> bytes) {
    Digest out{};
    const EVP_MD* md5 = Provider::shared().md5();
    unsigned int length = 0;
    // MD5 comes from the default provider, which is built into OpenSSL itself: it failing means a
    // broken installation, on which no digest the app sends could be right.
    if (md5 == nullptr || EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, md5, nullptr) != 1 ||
        length != out.size()) {
        std::abort();
    }
    return out;
}

Md5::Digest Md5::digest(std::string_view text) {
    return digest(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Md5::hex(std::span<const std::uint8_t> bytes) { return Hex::lower(digest(bytes)); }

std::string Md5::hex(std::string_view text) { return Hex::lower(digest(text)); }

}  // namespace crypto
