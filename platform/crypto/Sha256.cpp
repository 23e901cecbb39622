#include "platform/crypto/Sha256.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include <openssl/evp.h>

#include "platform/crypto/Hex.h"
#include "platform/crypto/Provider.h"

namespace crypto {

std::string Sha256::hex(std::string_view text) {
    std::array<std::uint8_t, 32> out{};
    const EVP_MD* sha256 = Provider::shared().sha256();
    unsigned int length = 0;
    // Built into OpenSSL's default provider: it failing means a broken installation.
    if (sha256 == nullptr || EVP_Digest(text.data(), text.size(), out.data(), &length, sha256, nullptr) != 1 ||
        length != out.size()) {
        std::abort();
    }
    return Hex::lower(out);
}

}  // namespace crypto
