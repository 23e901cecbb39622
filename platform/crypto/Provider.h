#pragma once

#include <optional>
#include <span>
#include <cstdint>

#include "platform/core/Bytes.h"

typedef struct evp_cipher_st EVP_CIPHER;
typedef struct evp_md_st EVP_MD;
typedef struct ossl_lib_ctx_st OSSL_LIB_CTX;
typedef struct ossl_provider_st OSSL_PROVIDER;

namespace crypto {

// The OpenSSL algorithms this module uses, fetched once from a library context of our own. Single DES
// only exists in OpenSSL 3's legacy provider, and loading that into the process-wide default context
// would change what every other OpenSSL user in the process sees.
class Provider {
public:
    // Created on first use (thread-safe) and kept for the life of the process. Any member may be null
    // when OpenSSL could not supply it; callers then fail.
    static const Provider& shared();

    OSSL_LIB_CTX* context() const { return context_; }
    const EVP_MD* md5() const { return md5_; }
    const EVP_MD* sha256() const { return sha256_; }
    const EVP_CIPHER* desCbc() const { return desCbc_; }
    const EVP_CIPHER* aes128Ecb() const { return aes128Ecb_; }

    // Runs `cipher` with PKCS7 padding over `data`. Nothing when the cipher is missing, the key or IV
    // has the wrong length, or the cipher reports an error (for decryption: a length that is not a
    // whole number of blocks, or bad padding).
    static std::optional<core::Bytes> run(const EVP_CIPHER* cipher, bool encrypt, std::span<const std::uint8_t> key,
                                          std::span<const std::uint8_t> iv, std::span<const std::uint8_t> data);

    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    ~Provider();

private:
    Provider();

    OSSL_LIB_CTX* context_ = nullptr;
    OSSL_PROVIDER* defaultProvider_ = nullptr;
    OSSL_PROVIDER* legacyProvider_ = nullptr;
    EVP_MD* md5_ = nullptr;
    EVP_MD* sha256_ = nullptr;
    EVP_CIPHER* desCbc_ = nullptr;
    EVP_CIPHER* aes128Ecb_ = nullptr;
};

}  // namespace crypto
