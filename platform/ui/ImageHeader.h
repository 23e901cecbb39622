#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace ui {

// A picture's size as its header announces it, read before a single pixel is decoded, and the
// largest picture the app takes. Decoders allocate the whole picture from the header, and a few
// hundred bytes of PNG can announce 20000 × 20000 pixels (1.6 GB decoded), so a size is checked
// against the limit before any decoder sees the bytes.
struct ImageHeader {
    // The most pixels a picture may have either way. It is more than any phone screen shows
    // (2208 at the largest), a side limit needs no product that could overflow, and a picture at
    // the limit decodes to 64 MB: the decoded pictures' whole budget.
    static constexpr std::uint32_t kLargestSide = 4096;

    // The size in a PNG's header chunk: the signature, then the IHDR chunk with width and height
    // (4 bytes each, big-endian). Nothing when the bytes do not start so or a side is 0.
    static std::optional<ImageHeader> png(std::span<const std::uint8_t> bytes);
    // The size in the first start-of-frame segment of JPEG bytes; nothing when the bytes have none
    // before the scan, or a side is 0.
    static std::optional<ImageHeader> jpeg(std::span<const std::uint8_t> bytes);
    // A PNG's size, else a JPEG's.
    static std::optional<ImageHeader> read(std::span<const std::uint8_t> bytes);

    bool withinLimit() const { return width <= kLargestSide && height <= kLargestSide; }

    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace ui
