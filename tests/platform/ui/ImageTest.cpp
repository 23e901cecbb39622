/*
 * Checks that Image::imageWithData and imageWithContentsOfFile build an image only from PNG or
 * JPEG bytes whose header gives a nonzero size within ImageHeader::kLargestSide on each side. Two
 * helpers write just a header's bytes with a chosen width and height, so each test sets the
 * announced size directly. The last test hooks Image::setWhenMade to see which images get made at
 * all.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Sandbox.h"
#include "platform/ui/ImageHeader.h"

using namespace ui;

namespace {

// Writes width then height as four bytes each, high byte first, after the fixed PNG opening;
// pngHeader(300, 120) appends 0,0,1,44 then 0,0,0,120.
core::Bytes pngHeader(unsigned width, unsigned height) {
    core::Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (unsigned v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    for (std::uint8_t rest : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(rest);
    return b;
}

// Start of image, an APP0 segment, a quantisation table, then a baseline frame header.
core::Bytes jpegHeader(unsigned width, unsigned height) {
    core::Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x04, 0x00, 0x00});
    // Height comes before width, two bytes each, so a side above 65535 keeps only its low 16 bits.
    b.insert(b.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, static_cast<std::uint8_t>(height >> 8),
                       static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
                       static_cast<std::uint8_t>(width), 0x03});
    b.insert(b.end(), 9, 0x11);
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

}  // namespace

TEST(Image, BytesOfAPngOrJpegGiveAnImageOfTheSizeTheirHeaderStates) {
    auto png = Image::imageWithData(pngHeader(300, 120));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->size(), (Size{300, 120}));
    EXPECT_EQ(png->scale(), 1.0);

    auto jpeg = Image::imageWithData(jpegHeader(640, 480));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->size(), (Size{640, 480}));
}

TEST(Image, BytesThatAreNoPictureGiveNothing) {
    auto truncatedJpeg = jpegHeader(640, 480);
    // Twenty-four bytes keep the 20-byte opening segment and four bytes of the table, cutting the
    // data off before the frame header.
    truncatedJpeg.resize(24);
    auto zeroWidth = pngHeader(0, 10);
    // Well-formed markers with no 0xFFC0 frame header, so no size is ever given.
    auto noFrame = core::Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};
    for (const core::Bytes& bytes :
         {core::Bytes{}, core::bytesOf("<html>not found</html>"), truncatedJpeg, zeroWidth, noFrame}) {
        EXPECT_EQ(Image::imageWithData(bytes), nullptr);
    }
}

// The size is checked from the header alone: a few hundred bytes may announce gigabytes of pixels.
TEST(Image, APictureLargerThanTheLimitEitherWayIsRefused) {
    constexpr unsigned limit = ImageHeader::kLargestSide;
    struct Case {
        core::Bytes bytes;
        bool taken;
    };
    const std::vector<Case> cases = {
        {pngHeader(limit, limit), true},          {pngHeader(limit, 1), true},
        {pngHeader(limit + 1, 1), false},         {pngHeader(1, limit + 1), false},
        {pngHeader(20000, 20000), false},         {pngHeader(0xFFFFFFFF, 1), false},
        {jpegHeader(limit, limit), true},         {jpegHeader(limit + 1, 1), false},
        {jpegHeader(1, 65535), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Image::imageWithData(cases[i].bytes) != nullptr, cases[i].taken) << "case " << i;
    }
}

TEST(Image, ARefusedPictureNeverReachesTheDecoder) {
    std::vector<Size> announced;
    // Records the size of every image the hook reports, so the test can tell whether a refused
    // header ever got as far as making an image.
    Image::setWhenMade([&](const std::shared_ptr<const Image>& image) { announced.push_back(image->size()); });
    const core::Bytes huge = pngHeader(20000, 20000);
    EXPECT_EQ(Image::imageWithData(huge), nullptr);
    const auto file = core::Sandbox::tmp() / "huge.png";
    ASSERT_TRUE(core::Sandbox::writeAtomically(file, huge));
    EXPECT_EQ(Image::imageWithContentsOfFile(file), nullptr);
    EXPECT_TRUE(announced.empty());

    // A picture within the limit does reach the hook, exactly once, which shows the empty record
    // above came from refusal rather than an idle hook.
    ASSERT_NE(Image::imageWithData(pngHeader(300, 120)), nullptr);
    EXPECT_EQ(announced, (std::vector<Size>{{300, 120}}));
}
