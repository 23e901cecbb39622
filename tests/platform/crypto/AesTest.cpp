/*
 * Checks AES in ECB mode with PKCS#7 padding against known ciphertexts for a 16-byte key, and that
 * wrong key sizes, partial blocks and bad padding give nothing.
 */
#include "platform/crypto/Aes.h"

#include <gtest/gtest.h>

#include "platform/core/Bytes.h"
#include "platform/crypto/Hex.h"

namespace {

const core::Bytes kKey{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                       0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};

}  // namespace

TEST(Aes, EcbWithPkcs7MatchesKnownAnswers) {
    const core::Bytes block{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                            0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    // One full block of input yields two blocks, because padding adds at least one byte.
    const auto encrypted = crypto::Aes::encryptEcb(block, kKey);
    ASSERT_TRUE(encrypted);
    // The single block's cipher, then a whole block of padding.
    EXPECT_EQ(crypto::Hex::lower(*encrypted), "69c4e0d86a7b0430d8cdb78070b4c55a954f64f2e4e86e9eee82d20216684899");
    EXPECT_EQ(crypto::Aes::decryptEcb(*encrypted, kKey), block);

    const auto empty = crypto::Aes::encryptEcb(core::Bytes{}, kKey);
    ASSERT_TRUE(empty);
    // Empty input is a block of padding alone; ECB ciphers each block on its own, so this equals
    // the second half of the result above.
    EXPECT_EQ(crypto::Hex::lower(*empty), "954f64f2e4e86e9eee82d20216684899");
    EXPECT_EQ(crypto::Aes::decryptEcb(*empty, kKey), core::Bytes{});
}

TEST(Aes, RefusesWrongKeySizeAndBadCiphertext) {
    EXPECT_FALSE(crypto::Aes::encryptEcb(core::bytesOf("x"), core::Bytes(15, 1)));
    // Keys of 15 and 32 bytes are refused, as is ciphertext that is not a whole 16-byte block.
    EXPECT_FALSE(crypto::Aes::encryptEcb(core::bytesOf("x"), core::Bytes(32, 1)));
    EXPECT_FALSE(crypto::Aes::decryptEcb(core::Bytes(15, 0), kKey));
    // Sixteen zero bytes enciphered without padding: the last plain byte is 0, which no padding has.
    const core::Bytes unpadded{0xc6, 0xa1, 0x3b, 0x37, 0x87, 0x8f, 0x5b, 0x82,
                               0x6f, 0x4f, 0x81, 0x62, 0xa1, 0xc8, 0xd8, 0x79};
    EXPECT_FALSE(crypto::Aes::decryptEcb(unpadded, kKey));
}
