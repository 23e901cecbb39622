#include "platform/crypto/Hex.h"

#include <array>
#include <cstring>

namespace crypto {

namespace {

// Both digits of every byte, so that each byte is one look-up.
using DigitPairs = std::array<std::array<char, 2>, 256>;

constexpr DigitPairs digitPairs(const char* digits) {
    DigitPairs pairs{};
    for (int byte = 0; byte < 256; ++byte) pairs[byte] = {digits[byte >> 4], digits[byte & 0x0F]};
    return pairs;
}

constexpr DigitPairs kUpper = digitPairs("0123456789ABCDEF");
constexpr DigitPairs kLower = digitPairs("0123456789abcdef");

std::string encode(std::span<const std::uint8_t> bytes, const DigitPairs& pairs) {
    // Sized once and filled in place: every digest and signature passes through here.
    std::string out(bytes.size() * 2, '\0');
    char* cursor = out.data();
    for (const std::uint8_t byte : bytes) {
        std::memcpy(cursor, pairs[byte].data(), 2);
        cursor += 2;
    }
    return out;
}

// The value of one hex digit, or -1.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string Hex::upper(std::span<const std::uint8_t> bytes) { return encode(bytes, kUpper); }

std::string Hex::lower(std::span<const std::uint8_t> bytes) { return encode(bytes, kLower); }

std::optional<core::Bytes> Hex::decode(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    core::Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digitValue(text[i]);
        const int low = digitValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return out;
}

}  // namespace crypto
