/*
 * Checks that the barcode decoder reads codes from picture files and reports only the kinds it is
 * asked for. The writtenCode helper draws a code with ZXing's MultiFormatWriter into an RGBA
 * buffer and saves it as a PNG in the sandbox's temporary folder, so each test decodes a real
 * file. An empty list means the file was read as a picture but nothing matched. A false result
 * means the file could not be read as a picture at all.
 */
#include "platform/device/BarcodeDecoder.h"

#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "platform/core/Sandbox.h"
#include "platform/device/QRCodeGenerator.h"

using device::MetadataObjectType;

namespace {

// A code made with ZXing's own writer, black on white with a margin, written as a PNG file.
std::filesystem::path writtenCode(ZXing::BarcodeFormat format, const std::string& text, int width, int height) {
    // A set bit in the matrix is a dark module; the margin of 10 keeps a white quiet zone around
    // the code, which decoders need to find its edges.
    const auto matrix = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height);
    // Four bytes per pixel, all 255, so the picture starts as opaque white; a 300 by 120 matrix
    // needs 144000 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(matrix.width()) * matrix.height() * 4, 255);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            if (!matrix.get(x, y)) continue;
            // Row-major offset: pixel (x, y) starts at (y * width + x) * 4, and only red, green
            // and blue are zeroed, leaving alpha at 255.
            auto* p = &rgba[(static_cast<std::size_t>(y) * matrix.width() + x) * 4];
            p[0] = p[1] = p[2] = 0;
        }
    }
    // The file is named after the text, so two calls with the same text write to the same file.
    const auto file = core::Sandbox::tmp() / (text + ".png");
    EXPECT_TRUE(render::Picture::fromPixels(matrix.width(), matrix.height(), rgba)->writePNG(file));
    return file;
}

// Every kind used in these tests, passed where the result should not depend on filtering.
const std::vector<MetadataObjectType> kAllKinds = {MetadataObjectType::QRCode, MetadataObjectType::EAN13,
                                                   MetadataObjectType::EAN8, MetadataObjectType::Code128};

}  // namespace

TEST(BarcodeDecoder, BarCodesFromPictureFilesGiveTheirText) {
    struct Case {
        ZXing::BarcodeFormat format;
        const char* text;
        MetadataObjectType type;
    };
    const Case cases[] = {
        {ZXing::BarcodeFormat::EAN13, "6901234567892", MetadataObjectType::EAN13},
        {ZXing::BarcodeFormat::EAN8, "96385074", MetadataObjectType::EAN8},
        {ZXing::BarcodeFormat::Code128, "VORNDAL-2026", MetadataObjectType::Code128},
    };
    for (const Case& c : cases) {
        // Labels any failure with the text of the case being decoded.
        SCOPED_TRACE(c.text);
        const auto found = device::BarcodeDecoder::decodeFile(writtenCode(c.format, c.text, 300, 120), kAllKinds);
        ASSERT_TRUE(found);
        // Exactly one object is expected per picture, so an extra detection fails the case.
        ASSERT_EQ(found->size(), 1u);
        EXPECT_EQ((*found)[0].type, c.type);
        EXPECT_EQ((*found)[0].stringValue, c.text);
    }
}

TEST(BarcodeDecoder, OnlyTheKindsAskedForAreReported) {
    const auto ean = writtenCode(ZXing::BarcodeFormat::EAN13, "6901234567892", 300, 120);
    // The EAN-13 picture gives an empty list, not a failure, both when only QR codes are requested
    // and when nothing is requested.
    EXPECT_EQ(device::BarcodeDecoder::decodeFile(ean, {MetadataObjectType::QRCode}), std::vector<device::MetadataObject>{});
    EXPECT_EQ(device::BarcodeDecoder::decodeFile(ean, {}), std::vector<device::MetadataObject>{});
}

TEST(BarcodeDecoder, APictureWithoutCodesGivesNoneAndAFileThatIsNoPictureGivesNothing) {
    // Uniform grey, 200 in every channel, so the picture is valid but holds no code.
    std::vector<std::uint8_t> grey(100 * 100 * 4, 200);
    const auto blank = core::Sandbox::tmp() / "blank.png";
    ASSERT_TRUE(render::Picture::fromPixels(100, 100, grey)->writePNG(blank));
    EXPECT_EQ(device::BarcodeDecoder::decodeFile(blank, kAllKinds), std::vector<device::MetadataObject>{});

    const auto text = core::Sandbox::tmp() / "not-a-picture.png";
    ASSERT_TRUE(core::Sandbox::writeAtomically(text, core::bytesOf("no picture")));
    // Text bytes under a .png name and a path that does not exist both give no result at all,
    // unlike the empty list for the grey picture.
    EXPECT_FALSE(device::BarcodeDecoder::decodeFile(text, kAllKinds));
    EXPECT_FALSE(device::BarcodeDecoder::decodeFile(core::Sandbox::tmp() / "missing.png", kAllKinds));
}
