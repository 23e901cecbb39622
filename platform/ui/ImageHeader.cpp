/*
 * Reads a picture's width and height straight from the leading bytes of PNG or JPEG data, without
 * decoding any pixels. read tries the fixed PNG layout first and falls back to walking JPEG
 * segments, and both pass their result through nonEmpty so that a zero side counts as no header.
 */
#include "platform/ui/ImageHeader.h"

#include <algorithm>
#include <array>

namespace ui {
namespace {

// Folds `length` bytes starting at `at` into one unsigned value, most significant byte first: 0x01
// 0x02 gives 0x0102 = 258. Callers keep at + length within the span and length at most 4.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) value = value << 8 | bytes[at + i];
    return value;
}

std::optional<ImageHeader> nonEmpty(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    return ImageHeader{width, height};
}

}  // namespace

std::optional<ImageHeader> ImageHeader::png(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 16> start{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Needs 24 bytes: the 16 fixed bytes compared here, then the width at 16 and the height at 20.
    if (bytes.size() < 24 || !std::equal(start.begin(), start.end(), bytes.begin())) return std::nullopt;
    return nonEmpty(bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

std::optional<ImageHeader> ImageHeader::jpeg(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    std::size_t i = 2;
    // Walks the segments: i sits on a marker's 0xFF, and the loop needs the byte after it as well.
    while (i + 1 < n) {
        if (bytes[i] != 0xFF) return std::nullopt;
        const unsigned marker = bytes[i + 1];
        if (marker == 0xFF) { ++i; continue; }  // fill byte
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { i += 2; continue; }  // no length
        if (marker == 0xD9 || marker == 0xDA || i + 3 >= n) return std::nullopt;  // no frame before the scan
        // The length counts its own two bytes but not the marker, so a segment spans 2 + length
        // bytes from i, and anything under 2 cannot be a segment.
        const std::size_t length = bigEndian(bytes, i + 2, 2);
        if (length < 2) return std::nullopt;
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // The height is at i+5 and the width at i+7, two bytes each, so bytes up to i+8 must
            // exist.
            if (i + 9 > n || length < 7) return std::nullopt;
            return nonEmpty(bigEndian(bytes, i + 7, 2), bigEndian(bytes, i + 5, 2));
        }
        i += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageHeader> ImageHeader::read(std::span<const std::uint8_t> bytes) {
    if (auto header = png(bytes)) return header;
    return jpeg(bytes);
}

}  // namespace ui
