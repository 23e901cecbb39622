/*
 * Tests DataEncryption: encryption with text keys, its padding and round trip, decryption
 * failures, and the base64 and hex helpers. The expected ciphertexts are fixed hex strings for
 * "hello" under each key. hexOf turns an optional result into hex, or into "nothing", so a failure
 * shows in the message.
 */
#include "common/util/DataEncryption.h"

#include <gtest/gtest.h>

#include "platform/core/Bytes.h"

namespace {

std::string hexOf(const std::optional<core::Bytes>& bytes) {
    return bytes ? DataEncryption::stringWithHexBytes1(*bytes) : "nothing";
}

}  // namespace

// The 5-byte key matches the same key with explicit trailing zeros (below), and keys of 16, 19 and
// more bytes all give one ciphertext, so only the first 16 key bytes count.
TEST(DataEncryption, KeyTextIsZeroFilledOrCutToSixteenBytes) {
    const core::Bytes hello = core::bytesOf("hello");
    struct Case {
        const char* key;
        const char* cipherHex;
    } cases[] = {
        {"abcde", "0CE74A52DD982363B1BBA19C8B67CCA4"},              // 5 bytes then 11 zero bytes
        {"密钥", "078608A519C91136D06ACD976CA0BC43"},                 // 6 UTF-8 bytes
        {"1234567890abcdef", "3AE1BF1EDBD01914C379E7A9E993BF59"},
        {"1234567890abcdefXYZ", "3AE1BF1EDBD01914C379E7A9E993BF59"},  // bytes after the 16th are ignored
        {"1234567890abcdef-and-a-key-longer-than-32-bytes", "3AE1BF1EDBD01914C379E7A9E993BF59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexOf(DataEncryption::quollAES256EncryptWithKey(hello, c.key)), c.cipherHex) << c.key;
    }
    // A string_view with a length keeps the embedded zero bytes that a plain C string would end
    // at.
    EXPECT_EQ(hexOf(DataEncryption::quollAES256EncryptWithKey(hello, std::string_view("abcde\0\0\0", 8))),
              "0CE74A52DD982363B1BBA19C8B67CCA4");
}

TEST(DataEncryption, RoundTripsAndGrowsByOneToSixteenBytes) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
        const core::Bytes data(length, 0x5A);
        const auto encrypted = DataEncryption::quollAES256EncryptWithKey(data, "passport-list");
        ASSERT_TRUE(encrypted);
        // Size = (length / 16 + 1) × 16: 0 → 16, 15 → 16, 16 → 32, 17 → 32, 100 → 112. A full
        // extra block is added when the length is already a multiple of 16.
        EXPECT_EQ(encrypted->size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(DataEncryption::quollAES256DecryptWithKey(*encrypted, "passport-list"), data);
        const auto other = DataEncryption::quollAES256DecryptWithKey(*encrypted, "another key");
        // A wrong key must either fail or give bytes other than the plaintext.
        EXPECT_TRUE(!other || *other != data);
    }
}

TEST(DataEncryption, DecryptionRefusesBrokenCiphertext) {
    // 15 bytes are not a whole block and are rejected; so is a valid ciphertext missing its last
    // byte.
    EXPECT_FALSE(DataEncryption::quollAES256DecryptWithKey(core::Bytes(15, 1), "abcde"));
    auto encrypted = *DataEncryption::quollAES256EncryptWithKey(core::bytesOf("hello"), "abcde");
    encrypted.pop_back();
    EXPECT_FALSE(DataEncryption::quollAES256DecryptWithKey(encrypted, "abcde"));
}

TEST(DataEncryption, Base64AndHexForms) {
    EXPECT_EQ(DataEncryption::newStringInBase64FromData(core::bytesOf("abc")), "YWJj");
    // newStringInBase64FromData leaves out the "=" padding that base64encode adds: "YWI" against
    // "YWI=".
    EXPECT_EQ(DataEncryption::newStringInBase64FromData(core::bytesOf("ab")), "YWI");
    EXPECT_EQ(DataEncryption::newStringInBase64FromData(core::bytesOf("a")), "YQ");
    EXPECT_EQ(DataEncryption::newStringInBase64FromData(core::Bytes{}), "");

    EXPECT_EQ(DataEncryption::base64encode("ab"), "YWI=");
    EXPECT_EQ(DataEncryption::base64encode("a"), "YQ==");
    EXPECT_EQ(DataEncryption::base64encode(""), "");
    EXPECT_EQ(DataEncryption::base64encode(std::string_view("x\0yz", 4)), "eA==");

    const core::Bytes bytes{0x00, 0xAB};
    // Both hex forms write two uppercase digits per byte, keeping the leading zero.
    EXPECT_EQ(DataEncryption::stringWithHexBytes1(bytes), "00AB");
    EXPECT_EQ(DataEncryption::stringWithHexBytes2(bytes), "00AB");
}
