/*
 * Checks the QR image helpers. One turns text into a black-and-white code image of an exact pixel
 * size; the other recolours an image's dark pixels and makes the rest transparent. Decoding goes
 * through a PNG file, so the tests show that a code survives being written, read back and scanned.
 * The pixel-size test compares every pixel with the symbol from the platform generator, sampling
 * each pixel at its centre. Failure cases return null, and the recolouring's threshold, channel
 * clamping and point-size rounding are pinned by single-pixel images.
 */
#include "services/qr/SelfDefineImage.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Sandbox.h"
#include "platform/device/BarcodeDecoder.h"
#include "platform/device/QRCodeGenerator.h"
#include "platform/render/Picture.h"

namespace {

// The image as the camera would see it in a PNG file: written, read back, decoded.
std::vector<device::MetadataObject> decodedThroughPng(const ui::Image& image) {
    // One temporary file is reused by every call, so each call overwrites the last one's image.
    const auto file = core::Sandbox::tmp() / "code.png";
    const auto picture = render::Picture::readImage(image);
    EXPECT_TRUE(picture && picture->writePNG(file));
    // A file that cannot be decoded gives an empty list, so the comparison fails instead of
    // throwing.
    return device::BarcodeDecoder::decodeFile(file, {device::MetadataObjectType::QRCode}).value_or(
        std::vector<device::MetadataObject>{});
}

std::shared_ptr<ui::Image> pixelImage(std::initializer_list<std::uint8_t> rgba, int width) {
    // The height is the pixel count divided by the width, so the list must hold whole rows of RGBA
    // bytes.
    return ui::Image::imageWithPixels(width, static_cast<int>(rgba.size() / 4 / width), std::vector<std::uint8_t>(rgba));
}

}  // namespace

TEST(SelfDefineImage, AQRImageDecodesToItsTextPlainAndRecoloured) {
    const std::string address = "http://127.0.0.1:8687/download/vorndal.ipa?channel=37&v=2.1";
    const auto plain = SelfDefineImage::generateQRCodeImageWithInput(address, 200);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(decodedThroughPng(*plain), (std::vector<device::MetadataObject>{{device::MetadataObjectType::QRCode, address}}));

    // Grey modules on transparent, as the QR page shows them.
    const auto grey = SelfDefineImage::replaceBlackColorWithUIImage(plain, 100, 100, 100);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(decodedThroughPng(*grey), (std::vector<device::MetadataObject>{{device::MetadataObjectType::QRCode, address}}));
}

TEST(SelfDefineImage, TheImageIsExactlyTheSizeAskedWithSharpModules) {
    struct Case {
        const char* text;
        double size;
        int pixels;
    };
    const Case cases[] = {
        {"hello", 200, 200},           // 23 modules
        {"hello world", 200, 200},     // 27
        {"http://a.example/x", 200, 200},
        {"hello", 23, 23},             // one pixel per module
        {"hello", 57.9, 57},           // fractions cut
        {"hello", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size));
        const auto image = SelfDefineImage::generateQRCodeImageWithInput(c.text, c.size);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), c.pixels);
        EXPECT_EQ(image->pixelHeight(), c.pixels);
        EXPECT_EQ(image->size(), (ui::Size{static_cast<double>(c.pixels), static_cast<double>(c.pixels)}));
        // Black or white, opaque: nothing blended.
        std::set<std::uint8_t> values(image->pixels().begin(), image->pixels().end());
        // Only the values 0 and 255 appear, so module edges are never smoothed into grey.
        for (std::uint8_t v : values) EXPECT_TRUE(v == 0 || v == 255) << int(v);
    }

    // Every pixel shows the module under it: 200 / 23 = 8.7 pixels per module.
    const auto symbol = device::QRCodeGenerator::generate("hello");
    const auto image = SelfDefineImage::generateQRCodeImageWithInput("hello", 200);
    // "hello" makes a 23-module symbol, so at 200 pixels each module covers about 8.7 pixels.
    const double perModule = 200.0 / symbol->width;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool dark = image->pixels()[(static_cast<std::size_t>(y) * 200 + x) * 4] == 0;
            // Pixel x samples module ⌊(x + 0.5) / 8.7⌋: x = 8 gives 8.5 / 8.7 = 0.98, module 0,
            // and x = 9 gives 1.09, module 1.
            ASSERT_EQ(dark, symbol->isDark(static_cast<int>((x + 0.5) / perModule), static_cast<int>((y + 0.5) / perModule)))
                << x << "," << y;
        }
    }
}

TEST(SelfDefineImage, NoTextOrNoRoomGivesNoImage) {
    EXPECT_EQ(SelfDefineImage::generateQRCodeImageWithInput(std::nullopt, 200), nullptr);
    EXPECT_EQ(SelfDefineImage::generateQRCodeImageWithInput("", 200), nullptr);
    // 4000 bytes is more than any QR symbol can hold, so no image is made.
    EXPECT_EQ(SelfDefineImage::generateQRCodeImageWithInput(std::string(4000, 'x'), 200), nullptr);
    // Sizes of zero or below give no image.
    EXPECT_EQ(SelfDefineImage::generateQRCodeImageWithInput("hello", 0), nullptr);
    EXPECT_EQ(SelfDefineImage::generateQRCodeImageWithInput("hello", -5), nullptr);
    EXPECT_EQ(SelfDefineImage::replaceBlackColorWithUIImage(nullptr, 1, 2, 3), nullptr);
}

TEST(SelfDefineImage, DarkPixelsTakeTheColourAndTheRestGoesTransparent) {
    struct Case {
        const char* name;
        std::uint8_t r, g, b;
        bool dark;
    };
    // The cases put the dark edge between 0x999998 and 0x999999, read as red, then green, then
    // blue: 0x99, 0x98, 0xff is dark, while 0x9a, 0, 0 is not.
    const Case cases[] = {
        {"black", 0, 0, 0, true},
        {"0x99 0x99 0x98", 0x99, 0x99, 0x98, true},
        {"0x99 0x99 0x99", 0x99, 0x99, 0x99, false},
        {"red below 0x99, rest white", 0x98, 0xff, 0xff, true},
        {"red 0x99, green below", 0x99, 0x98, 0xff, true},
        {"red above 0x99", 0x9a, 0x00, 0x00, false},
        {"white", 0xff, 0xff, 0xff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour is cut to whole numbers and clamped to 255: 12.7, 200 and 300 come out as 12,
        // 200 and 255.
        const auto result = SelfDefineImage::replaceBlackColorWithUIImage(pixelImage({c.r, c.g, c.b, 255}, 1), 12.7, 200, 300);
        ASSERT_NE(result, nullptr);
        const std::vector<std::uint8_t> expected =
            c.dark ? std::vector<std::uint8_t>{12, 200, 255, 255} : std::vector<std::uint8_t>{0, 0, 0, 0};
        EXPECT_EQ(result->pixels(), expected);
    }
}

TEST(SelfDefineImage, RecolouringDrawsAtOnePixelPerPointOfTheWholePointSize) {
    // 3 x 2 pixels at scale 2 is 1.5 x 1 points: one whole pixel survives.
    const auto scaled = ui::Image::imageWithPixels(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 0), 2.0);
    const auto result = SelfDefineImage::replaceBlackColorWithUIImage(scaled, 1, 2, 3);
    ASSERT_NE(result, nullptr);
    // The result is drawn at one pixel per whole point of the source size, so 1.5 by 1 points
    // becomes 1 by 1 pixels.
    EXPECT_EQ(result->pixelWidth(), 1);
    EXPECT_EQ(result->pixelHeight(), 1);
    // Transparent counts as black, so it takes the colour.
    EXPECT_EQ(result->pixels(), (std::vector<std::uint8_t>{1, 2, 3, 255}));
    // A 1 by 1 pixel image at scale 2 is half a point, which rounds to no whole point, so no image
    // is made.
    EXPECT_EQ(SelfDefineImage::replaceBlackColorWithUIImage(ui::Image::imageWithPixels(1, 1, {0, 0, 0, 255}, 2.0), 1, 2, 3),
              nullptr);
}
