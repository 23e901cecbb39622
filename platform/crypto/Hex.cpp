#include "platform/crypto/Hex.h"

namespace crypto {

namespace {

std::string encode(std::span<const std::uint8_t> bytes, const char* digits) {
    // Sized once and filled by index: every digest and signature passes through here.
    std::string out(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0F];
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

std::string Hex::upper(std::span<const std::uint8_t> bytes) { return encode(bytes, "0123456789ABCDEF"); }

std::string Hex::lower(std::span<const std::uint8_t> bytes) { return encode(bytes, "0123456789abcdef"); }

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
