/*
 * Checks DES in CBC mode with PKCS#7 padding against known ciphertexts for an 8-byte key and an
 * 8-byte IV. It also checks that wrong sizes and bad ciphertext are refused, and that several
 * threads making their first call at the same time all get the same answer.
 */
#include "platform/crypto/Des.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Hex.h"

namespace {

const core::Bytes kKey{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const core::Bytes kIv = core::bytesOf("12345678");

}  // namespace

TEST(Des, CbcWithPkcs7MatchesKnownAnswers) {
    struct Case {
        const char* plain;
        const char* cipherHex;
    } cases[] = {
        {"", "617e0a93c300a509"},  // one whole block of padding
        {"hello world", "03805fc429a72b1ddeaea179fc81bbb6"},
        {"12345678", "d5d44ff720683d0dd41177bb2aa9742f"},
    };
    for (const auto& c : cases) {
        // The output is the input rounded up to the next whole block: 11 bytes become 16, and 8
        // bytes become 16 with a full block of padding.
        const auto encrypted = crypto::Des::encryptCbc(core::bytesOf(c.plain), kKey, kIv);
        ASSERT_TRUE(encrypted) << c.plain;
        EXPECT_EQ(crypto::Hex::lower(*encrypted), c.cipherHex);
        const auto decrypted = crypto::Des::decryptCbc(*encrypted, kKey, kIv);
        ASSERT_TRUE(decrypted);
        EXPECT_EQ(core::textOf(*decrypted), c.plain);
    }
    // This is the same eight bytes as the empty case, written in Base64.
    EXPECT_EQ(crypto::Base64::encode(*crypto::Des::encryptCbc(core::Bytes{}, kKey, kIv)), "YX4Kk8MApQk=");
}

TEST(Des, RefusesWrongSizesAndBadCiphertext) {
    const core::Bytes data = core::bytesOf("data");
    // A 7-byte key, a 9-byte key and a 4-byte IV are all refused.
    EXPECT_FALSE(crypto::Des::encryptCbc(data, core::bytesOf("1234567"), kIv));
    EXPECT_FALSE(crypto::Des::encryptCbc(data, core::bytesOf("123456789"), kIv));
    EXPECT_FALSE(crypto::Des::encryptCbc(data, kKey, core::bytesOf("1234")));
    // Not a whole number of blocks.
    EXPECT_FALSE(crypto::Des::decryptCbc(core::Bytes{0x74, 0xb3, 0x02}, kKey, kIv));
    // A block whose plain text ends in 0x11: no valid padding.
    EXPECT_FALSE(crypto::Des::decryptCbc(core::Bytes{0xc4, 0xb1, 0xde, 0xec, 0x06, 0x18, 0x50, 0x33}, kKey, kIv));
    // Empty ciphertext is refused, since it cannot hold even the padding.
    EXPECT_FALSE(crypto::Des::decryptCbc(core::Bytes{}, kKey, kIv));
}

TEST(Des, FirstUseFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<std::string> results(8);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Each thread writes only its own slot, so results needs no lock, and the joins below make
        // the writes visible before the checks.
        threads.emplace_back([&results, i] {
            const auto encrypted = crypto::Des::encryptCbc(core::bytesOf("hello world"), kKey, kIv);
            results[i] = encrypted ? crypto::Hex::lower(*encrypted) : "failed";
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, "03805fc429a72b1ddeaea179fc81bbb6");
}
