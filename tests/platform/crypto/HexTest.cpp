/*
 * Checks hex output in upper and lower case, and strict decoding of digit pairs.
 */
#include "platform/crypto/Hex.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Bytes.h"

TEST(Hex, WritesTwoDigitsPerByteInEitherCase) {
    const core::Bytes bytes{0x00, 0xAB, 0x09, 0xF0, 0xFF};
    EXPECT_EQ(crypto::Hex::upper(bytes), "00AB09F0FF");
    EXPECT_EQ(crypto::Hex::lower(bytes), "00ab09f0ff");
    EXPECT_EQ(crypto::Hex::upper(core::Bytes{}), "");
}

TEST(Hex, ReadsPairsOfDigitsAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        std::optional<core::Bytes> bytes;
    };
    const Case cases[] = {
        {"00AB09f0fF", core::Bytes{0x00, 0xAB, 0x09, 0xF0, 0xFF}},
        {"", core::Bytes{}},
        {"ABC", std::nullopt},
        {"0G", std::nullopt},
        {"-1", std::nullopt},
        {"a ", std::nullopt},
    };
    // Mixed case is read. An odd count, a non-hex digit, a sign or a blank gives nothing, while
    // empty text gives empty bytes.
    for (const auto& c : cases) EXPECT_EQ(crypto::Hex::decode(c.text), c.bytes) << c.text;
}
