#include "common/util/MD5Addition.h"

#include <gtest/gtest.h>

TEST(MD5Addition, DigestsOverUtf8OrGbkBytes) {
    EXPECT_EQ(MD5Addition::stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Addition::stringFromMD5WithGBK("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Chinese text: the GBK digest hashes the two-byte codes D6D0 CEC4, not the UTF-8 bytes.
    EXPECT_EQ(MD5Addition::stringFromMD5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
    EXPECT_EQ(MD5Addition::stringFromMD5WithGBK("中文"), "bcce109775e8e1972e9f5fcda3e12895");
    EXPECT_EQ(MD5Addition::stringFromMD5("IOS-APP"), "05de6690459f5d30cf7d290455061165");
    // The UTF-8 form stops at the first NUL.
    EXPECT_EQ(MD5Addition::stringFromMD5(std::string_view("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5Addition, NothingForEmptyOrUnrepresentableText) {
    EXPECT_FALSE(MD5Addition::stringFromMD5(""));
    EXPECT_FALSE(MD5Addition::stringFromMD5WithGBK(""));
    EXPECT_FALSE(MD5Addition::stringFromMD5WithGBK("😀"));
}
