#include "platform/crypto/Hex.h"

namespace crypto {

namespace {

std::string encode(std::span<const std::uint8_t> bytes, const char* digits) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
    return out;
}

}  // namespace

std::string Hex::upper(std::span<const std::uint8_t> bytes) { return encode(bytes, "0123456789ABCDEF"); }

std::string Hex::lower(std::span<const std::uint8_t> bytes) { return encode(bytes, "0123456789abcdef"); }

}  // namespace crypto
