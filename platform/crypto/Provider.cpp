/*
 * Owns a private OpenSSL library context with the default and legacy providers loaded, and fetches
 * the digests and ciphers from it once, at construction. shared() hands out one lazily built
 * instance, so each fetch happens at most once per process. run() drives any fetched cipher
 * through a fresh cipher context on each call. The destructor releases in reverse order: fetched
 * algorithms, then providers, then the context.
 */
#include "platform/crypto/Provider.h"

#include <climits>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace crypto {

Provider::Provider() {
    context_ = OSSL_LIB_CTX_new();
    // With no context every member stays null, so each accessor answers null and run fails.
    if (context_ == nullptr) return;
    // Loading the default provider explicitly matters: once any provider is loaded into a context,
    // OpenSSL no longer loads the default one into it by itself.
    defaultProvider_ = OSSL_PROVIDER_load(context_, "default");
    legacyProvider_ = OSSL_PROVIDER_load(context_, "legacy");
    md5_ = EVP_MD_fetch(context_, "MD5", nullptr);
    sha256_ = EVP_MD_fetch(context_, "SHA2-256", nullptr);
    desCbc_ = EVP_CIPHER_fetch(context_, "DES-CBC", nullptr);
    aes128Ecb_ = EVP_CIPHER_fetch(context_, "AES-128-ECB", nullptr);
}

Provider::~Provider() {
    EVP_MD_free(md5_);
    EVP_MD_free(sha256_);
    EVP_CIPHER_free(desCbc_);
    EVP_CIPHER_free(aes128Ecb_);
    if (legacyProvider_ != nullptr) OSSL_PROVIDER_unload(legacyProvider_);
    if (defaultProvider_ != nullptr) OSSL_PROVIDER_unload(defaultProvider_);
    OSSL_LIB_CTX_free(context_);
}

const Provider& Provider::shared() {
    static const Provider provider;
    return provider;
}

std::optional<core::Bytes> Provider::run(const EVP_CIPHER* cipher, bool encrypt, std::span<const std::uint8_t> key,
                                         std::span<const std::uint8_t> iv, std::span<const std::uint8_t> data) {
    if (cipher == nullptr) return std::nullopt;
    if (key.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher))) return std::nullopt;
    if (iv.size() != static_cast<std::size_t>(EVP_CIPHER_get_iv_length(cipher))) return std::nullopt;
    // Leaves room so that the input plus one block of padding still fits the int counts that
    // OpenSSL writes back.
    if (data.size() > static_cast<std::size_t>(INT_MAX) - 64) return std::nullopt;

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) return std::nullopt;
    if (EVP_CipherInit_ex2(context.get(), cipher, key.data(), iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0,
                           nullptr) != 1) {
        return std::nullopt;
    }
    const int block = EVP_CIPHER_get_block_size(cipher);
    // Encryption adds up to one block of padding: 16 bytes in with DES's 8-byte block come out as
    // 24.
    core::Bytes out(data.size() + static_cast<std::size_t>(block));
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1) {
        return std::nullopt;
    }
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace crypto
