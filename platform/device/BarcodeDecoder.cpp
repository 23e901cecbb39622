/*
 * Decodes barcodes in a render::Picture through ZXing. The requested MetadataObjectType values are
 * mapped through kKinds to a ZXing format set, and the picture is flattened to an 8-bit grey
 * buffer. Each valid ZXing result is then mapped back through the same table into a
 * MetadataObject. decodeFile only loads a PNG and hands it to decode.
 */
#include "platform/device/BarcodeDecoder.h"

#include <cstdint>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace device {
namespace {

struct Kind {
    MetadataObjectType type;
    ZXing::BarcodeFormat format;
};

// These are the only kinds decode can look for or report: a requested type not listed here is
// ignored. Each format appears once, so a result yields at most one object.
constexpr Kind kKinds[] = {
    {MetadataObjectType::QRCode, ZXing::BarcodeFormat::QRCode},
    {MetadataObjectType::EAN13, ZXing::BarcodeFormat::EAN13},
    {MetadataObjectType::EAN8, ZXing::BarcodeFormat::EAN8},
    {MetadataObjectType::Code128, ZXing::BarcodeFormat::Code128},
};

}  // namespace

std::vector<MetadataObject> BarcodeDecoder::decode(const render::Picture& picture,
                                                   const std::vector<MetadataObjectType>& types) {
    ZXing::BarcodeFormats formats;
    for (const Kind& kind : kKinds) {
        for (MetadataObjectType type : types) {
            if (type == kind.type) formats |= kind.format;
        }
    }
    const int width = picture.pixelWidth(), height = picture.pixelHeight();
    // When none of the requested types is in the table, an empty or unsupported type list returns
    // an empty vector without reading a pixel.
    if (formats.empty() || width <= 0 || height <= 0) return {};
    // What the camera sees has no transparency: transparent parts are taken as white paper.
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const render::Pixel p = picture.pixelAt(x, y);
            // Integer luma with weights summing to 1000: pure red (255,0,0) gives 299*255/1000 =
            // 76.
            const int luma = (299 * p.red + 587 * p.green + 114 * p.blue) / 1000;
            grey[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((luma * p.alpha + 255 * (255 - p.alpha)) / 255);
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    std::vector<MetadataObject> found;
    for (const auto& result : ZXing::ReadBarcodes({grey.data(), width, height, ZXing::ImageFormat::Lum}, hints)) {
        if (!result.isValid()) continue;
        for (const Kind& kind : kKinds) {
            if (result.format() == kind.format) found.push_back({kind.type, result.text()});
        }
    }
    return found;
}

std::optional<std::vector<MetadataObject>> BarcodeDecoder::decodeFile(const std::filesystem::path& file,
                                                                      const std::vector<MetadataObjectType>& types) {
    const auto picture = render::Picture::readPNG(file);
    if (!picture) return std::nullopt;
    return decode(*picture, types);
}

}  // namespace device
