#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace device {

// The phone's QR code generator: a text's bytes as a QR symbol at error correction level H (a
// third of the symbol may be covered, by an icon say, and it still reads). The bytes go in as they
// are, in byte mode, so UTF-8 text reads back as UTF-8.
class QRCodeGenerator {
public:
    // The symbol's modules with a quiet zone of one light module around it, row by row.
    struct Symbol {
        int width = 0;
        std::vector<bool> dark;  // width * width entries
        bool isDark(int x, int y) const { return dark[static_cast<std::size_t>(y) * width + x]; }
    };

    // Nothing for empty input, or input too long for the largest symbol at level H (about 1,270 bytes).
    static std::optional<Symbol> generate(std::string_view bytes);
};

}  // namespace device
