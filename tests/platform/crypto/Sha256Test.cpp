/*
 * Checks SHA-256 hex digests of empty text, "abc" and a text with an embedded zero byte, whose
 * string_view is given length 3 so the zero is hashed.
 */
#include "platform/crypto/Sha256.h"

#include <gtest/gtest.h>

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string_view text;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string_view("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
    };
    for (const auto& c : cases) EXPECT_EQ(crypto::Sha256::hex(c.text), c.hex) << c.text;
}
