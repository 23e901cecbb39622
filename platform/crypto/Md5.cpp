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

void Md5::Stream::Free::operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }

// As with the one-piece digest, only a broken installation fails in these.
Md5::Stream::Stream() : context_(EVP_MD_CTX_new()) {
    const EVP_MD* md5 = Provider::shared().md5();
    if (md5 == nullptr || context_ == nullptr || EVP_DigestInit_ex(context_.get(), md5, nullptr) != 1) std::abort();
}

void Md5::Stream::add(std::string_view text) {
    if (EVP_DigestUpdate(context_.get(), text.data(), text.size()) != 1) std::abort();
}

Md5::Digest Md5::Stream::finish() {
    Digest out{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_.get(), out.data(), &length) != 1 || length != out.size()) std::abort();
    return out;
}

std::string Md5::hex(std::span<const std::uint8_t> bytes) { return Hex::lower(digest(bytes)); }

std::string Md5::hex(std::string_view text) { return Hex::lower(digest(text)); }

}  // namespace crypto
