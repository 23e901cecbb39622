#include "common/session/DesEncrypt.h"

#include <gtest/gtest.h>

#include "platform/core/Bytes.h"
#include "platform/crypto/Base64.h"

// Known answers computed with `openssl enc -des-cbc` under the app's key and IV settings.
TEST(DesEncrypt, EnciphersToKnownAnswersAndBack) {
    const auto& des = DesEncrypt::sharedDesEncrypt();
    struct Case {
        const char* plain;
        const char* base64;
    } cases[] = {
        {"", "7hNYuqydVUE="},
        {"AUTHKEY-8f3a2c", "YY4e0ISurcfpZy4gwV4Rpg=="},
        {"中文会话", "r/yvyYgNTwPy4dFPKxuPkQ=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(des.DesEncryptString(c.plain), c.base64) << c.plain;
        EXPECT_EQ(des.DesDecryptString(c.base64), c.plain) << c.base64;
    }
    EXPECT_EQ(des.DesEncryptString("").size(), 12u);
}

TEST(DesEncrypt, TextThatDoesNotDecipherReadsAsEmpty) {
    const auto& des = DesEncrypt::sharedDesEncrypt();
    // Invalid Base64, a length that is not whole blocks, wrong padding, and bytes that are no UTF-8.
    const std::string notUtf8 = crypto::Base64::encode(core::bytesOf("\xff\xfe"));
    for (const std::string& bad : {std::string("not base64!"), std::string("AAAA"), std::string("AAAAAAAAAAA="), notUtf8}) {
        EXPECT_EQ(des.DesDecryptString(bad), "") << bad;
    }
}

TEST(DesEncrypt, ResultsAreIndependentValues) {
    const auto& des = DesEncrypt::sharedDesEncrypt();
    const std::string first = des.DesEncryptString("first");
    const std::string second = des.DesEncryptString("second");
    EXPECT_NE(first, second);
    EXPECT_EQ(des.DesDecryptString(first), "first");
}
