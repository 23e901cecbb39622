#include "platform/crypto/Md5.h"

#include <cstdlib>

#include <openssl/evp.h>

#include "platform/crypto/Hex.h"
#include "platform/crypto/Provider.h"

namespace crypto {
namespace {

// MD5 comes from the default provider, which is built into OpenSSL itself: it failing means a broken
// installation, on which no digest the app sends could be right.
void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

struct Md5::Context {
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> evp{EVP_MD_CTX_new()};

    void begin() {
        const EVP_MD* md5 = Provider::shared().md5();
        require(evp != nullptr && md5 != nullptr && EVP_DigestInit_ex(evp.get(), md5, nullptr) == 1);
    }
};

Md5::Md5() : context_(std::make_unique<Context>()) { context_->begin(); }

Md5::~Md5() = default;

void Md5::update(std::span<const std::uint8_t> bytes) {
    require(EVP_DigestUpdate(context_->evp.get(), bytes.data(), bytes.size()) == 1);
}

Md5::Digest Md5::finish() {
    Digest out{};
    unsigned int length = 0;
    require(EVP_DigestFinal_ex(context_->evp.get(), out.data(), &length) == 1 && length == out.size());
    context_->begin();
    return out;
}

Md5::Digest Md5::digest(std::span<const std::uint8_t> bytes) {
    // Signed requests digest often: each thread keeps one context ready rather than making one a call.
    thread_local Md5 md5;
    md5.update(bytes);
    return md5.finish();
}

Md5::Digest Md5::digest(std::string_view text) {
    return digest(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Md5::hex(std::span<const std::uint8_t> bytes) { return Hex::lower(digest(bytes)); }

std::string Md5::hex(std::string_view text) { return Hex::lower(digest(text)); }

}  // namespace crypto
