#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace crypto {

// Bytes as text, two hex digits each. Byte encodings are written upper case, digests lower case.
class Hex {
public:
    static std::string upper(std::span<const std::uint8_t> bytes);
    static std::string lower(std::span<const std::uint8_t> bytes);
};

}  // namespace crypto
