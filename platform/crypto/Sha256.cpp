#include "platform/crypto/Sha256.h"

#include <cstdlib>

#include <openssl/evp.h>

#include "platform/crypto/Hex.h"
#include "platform/crypto/Provider.h"

namespace crypto {

Sha256::Digest Sha256::digest(std::string_view text) {
    Digest out{};
    const EVP_MD* sha256 = Provider::shared().sha256();
    unsigned int length = 0;
    // Built into OpenSSL's default provider: it failing means a broken installation.
    if (sha256 == nullptr || EVP_Digest(text.data(), text.size(), out.data(), &length, sha256, nullptr) != 1 ||
        length != out.size()) {
        std::abort();
    }
    return out;
}

std::string Sha256::hex(std::string_view text) { return Hex::lower(digest(text)); }

}  // namespace crypto
