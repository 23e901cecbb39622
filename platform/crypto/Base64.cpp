/*
 * Encodes bytes to Base64 and decodes it back strictly. A reverse table built at compile time maps
 * each alphabet character to its 6-bit value and every other byte to -1, which decode treats as an
 * error.
 */
#include "platform/crypto/Base64.h"

#include <array>

namespace crypto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> makeValues() {
    std::array<int, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}

constexpr std::array<int, 256> kValues = makeValues();

}  // namespace

std::string Base64::encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, read out as four 6-bit indexes.
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A single trailing byte 0xFF gives "/w==": its bits become indexes 63 and 48, then two
        // pads.
        std::uint32_t n = bytes[i] << 16;
        if (rest == 2) n |= bytes[i + 1] << 8;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<core::Bytes> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // Only the last two characters are looked at; a third "=" then fails as a character outside
    // the alphabet. Empty text decodes to no bytes.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    core::Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < digits) {
                value = kValues[static_cast<unsigned char>(text[i + k])];
                if (value < 0) return std::nullopt;  // also catches "=" inside the text
            }
            n = (n << 6) | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (digits > 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (digits > 3) out.push_back(static_cast<std::uint8_t>(n));
        // Bits the padding stands in for must be zero, so every byte sequence has exactly one text.
        if (digits == 2 && (n & 0xFFFF) != 0) return std::nullopt;
        if (digits == 3 && (n & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

}  // namespace crypto
