#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace crypto {

// SHA-256 digests, for names that must not collide even when someone outside picks the input.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    static Digest digest(std::string_view text);
    // 64 lower-case hex digits.
    static std::string hex(std::string_view text);
};

}  // namespace crypto
