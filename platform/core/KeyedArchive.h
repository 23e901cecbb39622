#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Bytes.h"

namespace core {

// Keyed archives in the app's own binary format (all numbers little-endian):
//   magic "VKAR", format version (u16), length of the body (u32),
//   body: root class name (u32 length + UTF-8), entry count (u32),
//         entries in the order written: key (u32 length + UTF-8), type tag (u8), value,
//   CRC-32 of everything before it (u32).
// Values: text and bytes as u32 length + contents, 32- and 64-bit integers, a boolean as one byte
// (0 or 1), a double as its IEEE 754 bits. The length and checksum make a cut or damaged file show.
namespace keyed_archive {
using Entry = std::variant<std::string, std::int32_t, std::int64_t, bool, double, Bytes>;
}

// Writes one archive. Encoding a key again replaces its value and keeps its place.
class KeyedArchiver {
public:
    explicit KeyedArchiver(std::string rootClassName);

    void encodeString(std::string_view value, std::string_view key);
    void encodeInt32(std::int32_t value, std::string_view key);
    void encodeInt64(std::int64_t value, std::string_view key);
    void encodeBool(bool value, std::string_view key);
    void encodeDouble(double value, std::string_view key);
    void encodeBytes(const Bytes& value, std::string_view key);

    Bytes encodedData() const;
    // Writes the archive atomically (Sandbox::writeAtomically); false when it could not be written.
    bool archiveToFile(const std::filesystem::path& file) const;

private:
    void put(std::string_view key, keyed_archive::Entry value);

    std::string rootClassName_;
    std::vector<std::pair<std::string, keyed_archive::Entry>> entries_;
};

// Reads one archive. A damaged, cut, foreign or newer-version archive, or one whose root class is not
// the expected one, reads as nothing. A key that is missing or holds another type decodes as nothing
// (texts and bytes), 0 (numbers) or false; a 32-bit integer also reads as a 64-bit one, and a 64-bit
// one as a 32-bit one when it fits.
class KeyedUnarchiver {
public:
    static std::optional<KeyedUnarchiver> fromBytes(const Bytes& data, std::string_view expectedRootClassName);
    static std::optional<KeyedUnarchiver> fromFile(const std::filesystem::path& file,
                                                   std::string_view expectedRootClassName);

    const std::string& rootClassName() const { return rootClassName_; }
    bool containsKey(std::string_view key) const;

    std::optional<std::string> decodeString(std::string_view key) const;
    std::int32_t decodeInt32(std::string_view key) const;
    std::int64_t decodeInt64(std::string_view key) const;
    bool decodeBool(std::string_view key) const;
    double decodeDouble(std::string_view key) const;
    std::optional<Bytes> decodeBytes(std::string_view key) const;

private:
    KeyedUnarchiver() = default;
    const keyed_archive::Entry* find(std::string_view key) const;

    std::string rootClassName_;
    std::map<std::string, keyed_archive::Entry, std::less<>> entries_;
};

}  // namespace core
