#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace crypto {

// MD5 digests. Only for the formats and peers that call for it (digested passwords, cookie values,
// signatures); never for anything that has to resist an attacker on its own.
class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    static Digest digest(std::span<const std::uint8_t> bytes);
    static Digest digest(std::string_view text);
    // 32 lower-case hex digits.
    static std::string hex(std::span<const std::uint8_t> bytes);
    static std::string hex(std::string_view text);
};

}  // namespace crypto
