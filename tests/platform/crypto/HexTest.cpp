#include "platform/crypto/Hex.h"

#include <gtest/gtest.h>

#include "platform/core/Bytes.h"

TEST(Hex, WritesTwoDigitsPerByteInEitherCase) {
    const core::Bytes bytes{0x00, 0xAB, 0x09, 0xF0, 0xFF};
    EXPECT_EQ(crypto::Hex::upper(bytes), "00AB09F0FF");
    EXPECT_EQ(crypto::Hex::lower(bytes), "00ab09f0ff");
    EXPECT_EQ(crypto::Hex::upper(core::Bytes{}), "");
}
