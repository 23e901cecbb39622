#include "platform/device/QRCodeGenerator.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device/BarcodeDecoder.h"
#include "platform/render/Picture.h"

namespace {

// The symbol as a picture, black on white, `pixels` per module.
render::Picture drawn(const device::QRCodeGenerator::Symbol& symbol, int pixels = 4) {
    const int side = symbol.width * pixels;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!symbol.isDark(x / pixels, y / pixels)) continue;
            auto* p = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            p[0] = p[1] = p[2] = 0;
        }
    }
    return *render::Picture::fromPixels(side, side, rgba);
}

}  // namespace

TEST(QRCodeGenerator, TextsComeBackFromTheDecoderAsTheyWent) {
    const std::string texts[] = {
        "http://127.0.0.1:8687/app/download?id=37&from=qr",
        "宙卡 客户端下载：https://例子.中国/下载",
        "a",
        std::string(1000, 'x'),
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const auto symbol = device::QRCodeGenerator::generate(text);
        ASSERT_TRUE(symbol);
        const auto found = device::BarcodeDecoder::decode(drawn(*symbol), {device::MetadataObjectType::QRCode});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].type, device::MetadataObjectType::QRCode);
        EXPECT_EQ(found[0].stringValue, text);
    }
}

TEST(QRCodeGenerator, ASymbolAtLevelHHasAOneModuleQuietZone) {
    // Five bytes at level H fit the smallest symbol, 21 modules, 23 with the quiet zone.
    const auto symbol = device::QRCodeGenerator::generate("hello");
    ASSERT_TRUE(symbol);
    ASSERT_EQ(symbol->width, 23);
    for (int i = 0; i < symbol->width; ++i) {
        EXPECT_FALSE(symbol->isDark(i, 0));
        EXPECT_FALSE(symbol->isDark(0, i));
        EXPECT_FALSE(symbol->isDark(i, symbol->width - 1));
        EXPECT_FALSE(symbol->isDark(symbol->width - 1, i));
    }
    // The top-left finder pattern starts right inside it.
    EXPECT_TRUE(symbol->isDark(1, 1));
    EXPECT_TRUE(symbol->isDark(7, 7));
    EXPECT_FALSE(symbol->isDark(2, 2));
    // Eleven bytes no longer fit version 1 at level H (nine do): the symbol grows.
    EXPECT_EQ(device::QRCodeGenerator::generate("hello world")->width, 27);
}

TEST(QRCodeGenerator, NothingToEncodeOrTooMuchGivesNoSymbol) {
    EXPECT_FALSE(device::QRCodeGenerator::generate(""));
    EXPECT_FALSE(device::QRCodeGenerator::generate(std::string(4000, 'x')));
}
