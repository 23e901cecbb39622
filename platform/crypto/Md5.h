#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace crypto {

// MD5 digests. Only for the formats and peers that call for it (digested passwords, cookie values,
// signatures, a catalogue's package digests); never for anything that has to resist an attacker on
// its own.
//
// An object digests bytes given piece by piece, so that a large file can go through it block by
// block; the class operations digest bytes given at once.
class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything given so far; the object then starts over.
    Digest finish();

    static Digest digest(std::span<const std::uint8_t> bytes);
    static Digest digest(std::string_view text);
    // 32 lower-case hex digits.
    static std::string hex(std::span<const std::uint8_t> bytes);
    static std::string hex(std::string_view text);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace crypto
