/*
 * Encodes bytes with libqrencode at level H and copies its module grid into a Symbol framed by a
 * quiet zone. The QRcode result is owned by a unique_ptr whose deleter calls QRcode_free, so it is
 * released on every return path.
 */
#include "platform/device/QRCodeGenerator.h"

#include <memory>

#include <qrencode.h>

namespace device {
namespace {

constexpr int kQuietZone = 1;

struct QRcodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::optional<QRCodeGenerator::Symbol> QRCodeGenerator::generate(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    // Version 0 lets libqrencode pick the smallest symbol that holds the data.
    std::unique_ptr<QRcode, QRcodeFree> code(QRcode_encodeData(static_cast<int>(bytes.size()),
                                                               reinterpret_cast<const unsigned char*>(bytes.data()), 0,
                                                               QR_ECLEVEL_H));
    if (!code || code->width <= 0) return std::nullopt;
    Symbol symbol;
    // One light module on each side: a 21-module version 1 symbol becomes 23 wide.
    symbol.width = code->width + 2 * kQuietZone;
    symbol.dark.assign(static_cast<std::size_t>(symbol.width) * symbol.width, false);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each of libqrencode's module bytes says dark.
            const bool dark = (code->data[y * code->width + x] & 1) != 0;
            symbol.dark[static_cast<std::size_t>(y + kQuietZone) * symbol.width + x + kQuietZone] = dark;
        }
    }
    return symbol;
}

}  // namespace device
