/*
 * Checks GColor's two builders. colorWithHexString accepts six hex characters with optional
 * surrounding blanks and an optional "#", "0x", "0X" or "0X#" prefix, and gives clearColor for any
 * other shape. colorWithNSInteger unpacks a 32-bit value as alpha, red, green and blue bytes.
 */
#include "common/util/GColor.h"

#include <gtest/gtest.h>

namespace {

// Opaque pure green, which every accepted spelling of 00FF00 must give.
const ui::Color kGreen{0, 1, 0, 1};

}  // namespace

TEST(GColor, ReadsHexTextsInEveryAcceptedForm) {
    for (const char* text : {"#00FF00", "  #00FF00 \n", "0x00ff00", "0X#00FF00", "00ff00", "\t00FF00\u3000"}) {
        EXPECT_EQ(GColor::colorWithHexString(text), kGreen) << text;
    }
    // The second argument becomes the alpha unchanged. Each hex pair is divided by 255, so 80
    // gives 128/255 and C0 gives 192/255.
    const ui::Color mixed = GColor::colorWithHexString("#8040C0", 0.5);
    EXPECT_DOUBLE_EQ(mixed.red, 128 / 255.0);
    EXPECT_DOUBLE_EQ(mixed.green, 64 / 255.0);
    EXPECT_DOUBLE_EQ(mixed.blue, 192 / 255.0);
    EXPECT_DOUBLE_EQ(mixed.alpha, 0.5);
}

TEST(GColor, ClearForTextsOfTheWrongShape) {
    // Wrong lengths, doubled prefixes, a prefix with only four digits after it, all-blank text and
    // non-ASCII text all give clearColor.
    for (const char* text : {"#0F0F", "12345", "#00FF000", "1234567", "      ", "", "0x#00FF", "##00FF00", "中文中文中文中"}) {
        EXPECT_EQ(GColor::colorWithHexString(text), ui::Color::clearColor()) << text;
    }
    // Six characters that are not all hex: still a colour, with 0 for the pair that isn't hex.
    EXPECT_EQ(GColor::colorWithHexString("#GG00FF"), (ui::Color{0, 0, 1, 1}));
}

TEST(GColor, PackedIntegerIsAlphaRedGreenBlue) {
    const ui::Color red = GColor::colorWithNSInteger(0x80FF0000u);
    EXPECT_EQ(red.red, 1);
    EXPECT_EQ(red.green, 0);
    EXPECT_EQ(red.blue, 0);
    EXPECT_DOUBLE_EQ(red.alpha, 128 / 255.0);
    // A zero top byte gives alpha 0 even though red is at full strength.
    EXPECT_EQ(GColor::colorWithNSInteger(0x00FF0000u), (ui::Color{1, 0, 0, 0}));
    const ui::Color blueGreen = GColor::colorWithNSInteger(0xFF00FF80u);
    EXPECT_DOUBLE_EQ(blueGreen.blue, 128 / 255.0);
    EXPECT_EQ(blueGreen.green, 1);
    EXPECT_EQ(blueGreen.alpha, 1);
}
