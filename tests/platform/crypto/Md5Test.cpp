/*
 * Checks MD5 against known digests over both text and bytes, including non-ASCII text and an
 * embedded zero byte. It also checks that streamed updates match the one-shot digest and that
 * finish() starts a new digest.
 */
#include "platform/crypto/Md5.h"

#include <gtest/gtest.h>

#include "platform/core/Bytes.h"

TEST(Md5, KnownDigests) {
    struct Case {
        // string_view keeps the embedded zero byte, where a plain char pointer would end the text.
        std::string_view text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
        {std::string_view("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crypto::Md5::hex(c.text), c.hex) << c.text;
        EXPECT_EQ(crypto::Md5::hex(core::bytesOf(c.text)), c.hex) << c.text;
    }
}

TEST(Md5, DigestIsTheSixteenRawBytes) {
    const crypto::Md5::Digest digest = crypto::Md5::digest(std::string_view("abc"));
    // The raw bytes match the hex: 0x90 starts "900150..." and 0x72 ends "...7f72".
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
}

TEST(Md5, PiecesDigestAsTheWholeAndAFinishStartsOver) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const auto bytes = core::bytesOf(text);
    crypto::Md5 md5;
    // Pieces of 0, 5, 33 and 5 bytes, one of them empty.
    std::size_t from = 0;
    // Cuts at 0, 5, 38 and 43 give pieces of 0, 5, 33 and 5 bytes, which together cover all 43
    // bytes.
    for (const std::size_t cut : {0, 5, 38, 43}) {
        md5.update(std::span(bytes).subspan(from, cut - from));
        from = cut;
    }
    EXPECT_EQ(md5.finish(), crypto::Md5::digest(text));
    md5.update(core::bytesOf(std::string_view("abc")));
    EXPECT_EQ(md5.finish(), crypto::Md5::digest(std::string_view("abc")));
    // A finish with no update since the last one gives the digest of empty input.
    EXPECT_EQ(md5.finish(), crypto::Md5::digest(std::string_view("")));
}
