/*
 * Checks CMQuollUtil's helpers against fixed known answers: MD5 digests and hex forms, the request
 * envelope and its signature, AES text ciphering under the test keys, version comparison, the
 * device, carrier and network tables, mobile number checks and JSON text. The first three groups
 * use a fixture that installs the SDK test settings before each test, and their expected envelope,
 * signature and cipher answers assume those settings. The later groups call plain functions and
 * run without the fixture.
 */
#include "sdk/core/CMQuollUtil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/FormRequest.h"
#include "tests/sdk/core/SdkTestSettings.h"

class CMQuollUtilTest : public ::testing::Test {
protected:
    // SetUp runs before every TEST_F of this fixture, so each one sees the same access id,
    // password and keys.
    void SetUp() override { sdktest::useSdkSettings(); }
};

TEST_F(CMQuollUtilTest, DigestsAndHexFormsMatchKnownAnswers) {
    // md5 answers in lower-case hex, while passwordDigest and signature give the same digest in
    // upper case.
    EXPECT_EQ(CMQuollUtil::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CMQuollUtil::enCode(std::string("abc")), "616263");
    // A missing value encodes to empty text rather than failing.
    EXPECT_EQ(CMQuollUtil::enCode(std::nullopt), "");
    // The two characters become four bytes, eight hex digits, so the text is not hexed as UTF-8,
    // which would give six bytes and twelve digits.
    EXPECT_EQ(CMQuollUtil::encode("中文"), "D6D0CEC4");
    EXPECT_EQ(CMQuollUtil::encode(""), "");
    // Digests read their text up to the first NUL, as md5 does.
    EXPECT_EQ(CMQuollUtil::passwordDigest("abc"), "90DAD17FCFF9DC007EECF3757E79146E");
    // The view holds seven bytes, yet the digest is that of "abc": everything after the NUL is
    // ignored.
    EXPECT_EQ(CMQuollUtil::passwordDigest(std::string_view("abc\0def", 7)), "90DAD17FCFF9DC007EECF3757E79146E");
    // The parts are joined before the digest, so the joined text "abc\0de" is cut at its NUL and
    // even the last part "e" is dropped.
    EXPECT_EQ(CMQuollUtil::signature({"ab", std::string_view("c\0d", 3), "e"}), "90DAD17FCFF9DC007EECF3757E79146E");
}

TEST_F(CMQuollUtilTest, EnvelopeAndSignatureFollowTheRecipe) {
    auto request = net::FormRequest::create("https://sdk.test.example/x");
    // initRequest adds five fields in a fixed order, and the expected text is that order encoded
    // as a form body.
    CMQuollUtil::initRequest(*request);
    EXPECT_EQ(request->encodedFields(),
              "accessId=116&accessPasswd=AccessPw123456&accessType=6&returnType=json&extendValue=AP");
    // md5 of "116AccessPw1234566414277" "36json" "SignKey123456", upper case.
    EXPECT_EQ(CMQuollUtil::signature({"116", CMQuollUtil::accessPassword(), "6", "4142", "77", "36", "json"}),
              "7468748593580A4B6A9E143CF70D2500");
}

TEST_F(CMQuollUtilTest, TextCipherMatchesAesEcbUnderTheZeroFilledKey) {
    // openssl enc -aes-128-ecb -K 546573744c6973744b65793133000000 (the 13-letter key and 3 zero bytes)
    EXPECT_EQ(CMQuollUtil::stringEncodeToAES(std::string("hello"), sdktest::kPassportListKey),
              "A323C5E4EB8D206F017EF194B0E5E8BA");
    // Empty text still ciphers to one whole 16-byte block, 32 hex digits, because the padding
    // always adds at least one byte.
    EXPECT_EQ(CMQuollUtil::stringEncodeToAES(std::string(""), sdktest::kPassportListKey),
              "CECAA4853353A11D4518AC220243B8F1");
    // Decoding accepts lower-case hex for the same block that encoding gave in upper case.
    EXPECT_EQ(CMQuollUtil::stringDecodeFromAES(std::string("cecaa4853353a11d4518ac220243b8f1"), sdktest::kPassportListKey), "");
    EXPECT_EQ(CMQuollUtil::stringDecodeFromAES(std::string("AD9802E0428986F2370A155D4FB83A7C"), sdktest::kUserInfoKey), "账号");
    // A missing text stays missing instead of becoming an empty cipher.
    EXPECT_EQ(CMQuollUtil::stringEncodeToAES(std::nullopt, sdktest::kUserInfoKey), std::nullopt);
    // Each bad input is refused with nullopt: no blocks at all, an odd count of hex digits, a
    // non-hex digit, and 34 digits (17 bytes), which is not a whole number of blocks.
    for (const char* bad : {"", "ABC", "ZZCAA4853353A11D4518AC220243B8F1", "A323C5E4EB8D206F017EF194B0E5E8BA00"}) {
        EXPECT_EQ(CMQuollUtil::stringDecodeFromAES(std::string(bad), sdktest::kPassportListKey), std::nullopt) << bad;
    }
    // The right length under the wrong key fails its padding check (or, rarely, reads as other bytes).
    EXPECT_NE(CMQuollUtil::stringDecodeFromAES(std::string("A323C5E4EB8D206F017EF194B0E5E8BA"), sdktest::kUserInfoKey), "hello");
}

TEST(CMQuollUtil, VersionCompare) {
    struct Case {
        const char* current;
        const char* fresh;
        bool newer;
    };
    const Case cases[] = {
        {"1.2", "1.3", true},   {"1.2", "1.2", false},   {"1.2", "1.10", true}, {"1.2", "1.2.0", false},
        {"1.2", "1.2.1", false}, {"2.0", "1.5", false},  {"1.5", "2.0", true},  {"1.9.9", "2.0.0", true},
        {"2.1.0", "2.0.9", false}, {"", "", false},
    };
    // The cases show a part-by-part numeric comparison: "1.10" is newer than "1.2" because 10 > 2.
    // A fresh version that matches every shared part and only adds more, such as "1.2.1", does not
    // count as newer.
    for (const auto& c : cases) EXPECT_EQ(CMQuollUtil::isBigVersion(c.current, c.fresh), c.newer) << c.current << " vs " << c.fresh;
}

TEST(CMQuollUtil, DeviceAndCarrierTables) {
    EXPECT_EQ(CMQuollUtil::modelName("iPhone7,1"), "iPhone 6 +");
    EXPECT_EQ(CMQuollUtil::modelName("iPad2,7"), "iPad Mini");
    EXPECT_EQ(CMQuollUtil::modelName("x86_64"), "Simulator");
    // An identifier missing from the table comes back unchanged.
    EXPECT_EQ(CMQuollUtil::modelName("iPhone9,9"), "iPhone9,9");

    // The name counts only inside square brackets, and the first bracketed name decides, as the
    // mixed case shows. Bare text, reversed brackets or an unknown name give empty text.
    EXPECT_EQ(CMQuollUtil::carrierCode("CTCarrier [中国移动] mcc 460"), "2");
    EXPECT_EQ(CMQuollUtil::carrierCode("[中国联通]"), "1");
    EXPECT_EQ(CMQuollUtil::carrierCode("x[中国电信]y[中国移动]"), "3");
    EXPECT_EQ(CMQuollUtil::carrierCode("中国移动"), "");
    EXPECT_EQ(CMQuollUtil::carrierCode("]中国移动["), "");
    EXPECT_EQ(CMQuollUtil::carrierCode("[Other]"), "");

    // Zero gives empty text; 1, 2 and 3 give the three names.
    EXPECT_EQ(CMQuollUtil::networkTypeName(0), "");
    EXPECT_EQ(CMQuollUtil::networkTypeName(1), "2G");
    EXPECT_EQ(CMQuollUtil::networkTypeName(2), "3G");
    EXPECT_EQ(CMQuollUtil::networkTypeName(3), "WIFI");
}

TEST(CMQuollUtil, MobileNumbersOfTheThreeCarriers) {
    // Both 11-digit numbers and a 12-digit number made of a leading 0 and a 147 prefix are
    // accepted. Wrong lengths, a 140 prefix, a leading "00" and a letter are refused.
    for (const char* yes : {"13412345678", "014712345678", "18812345678", "13012345678", "15612345678", "18912345678"}) {
        EXPECT_TRUE(CMQuollUtil::isMobileNo(yes)) << yes;
    }
    for (const char* no : {"", "1341234567", "134123456789", "14012345678", "001341234567", "1341234567a"}) {
        EXPECT_FALSE(CMQuollUtil::isMobileNo(no)) << no;
    }
}

TEST(CMQuollUtil, JsonTextOnlyForListsAndObjects) {
    // jsonStr pretty-prints containers with a two-space indent and gives empty text for anything
    // else. toJSONString instead gives nullopt for a non-container.
    EXPECT_EQ(CMQuollUtil::jsonStr(core::Value{{"a", 1}}), "{\n  \"a\": 1\n}");
    EXPECT_EQ(CMQuollUtil::jsonStr(core::Value("text")), "");
    EXPECT_EQ(CMQuollUtil::toJSONString(core::Value(3)), std::nullopt);
    EXPECT_EQ(CMQuollUtil::toJSONString(core::Value::array({1})), "[\n  1\n]");
}
