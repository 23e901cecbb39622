/*
 * Writes and reads a keyed binary archive: a 10-byte header of magic bytes, a little-endian format
 * version and body length, then the body, then a CRC-32 of everything before it. The body holds
 * the root class name, an entry count and, for each entry, a length-prefixed key, a one-byte tag
 * and the value. KeyedArchiver keeps entries in first-insert order and builds bytes only in
 * encodedData. KeyedUnarchiver::fromBytes checks header, length, checksum, root name and every
 * entry before yielding anything, and the decode methods then answer typed defaults for missing or
 * mismatched keys.
 */
#include "platform/core/KeyedArchive.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/core/Sandbox.h"

namespace core {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'V', 'K', 'A', 'R'};
constexpr std::uint16_t kFormatVersion = 1;
// Magic, 2-byte version, 4-byte body length.
constexpr std::size_t kHeaderSize = 4 + 2 + 4;
constexpr std::size_t kChecksumSize = 4;

// Written before each value; a tag of 0 or above 6 makes readValue refuse the archive.
enum Tag : std::uint8_t { kText = 1, kInt32 = 2, kInt64 = 3, kBool = 4, kDouble = 5, kBytes = 6 };

// Table-driven reflected CRC-32 with all-ones start and final XOR; the table is built once, on the
// first call.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Little-endian, low byte first: value 0x0102 with size 2 writes 02 01.
void putUnsigned(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 4-byte length, then the raw bytes with no terminator; used for names, keys, text and byte
// values.
void putText(Bytes& out, std::string_view text) {
    putUnsigned(out, text.size(), 4);
    out.insert(out.end(), text.begin(), text.end());
}

// Reads the body; every read is checked against the end.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::optional<std::uint64_t> unsignedOf(int size) {
        // Compares what remains instead of pos_ + size, so the test cannot wrap; pos_ never passes
        // size_.
        if (size_ - pos_ < static_cast<std::size_t>(size)) return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(size);
        return value;
    }
    std::optional<std::string> text() {
        const auto length = unsignedOf(4);
        // A length longer than what remains fails before any copy.
        if (!length || size_ - pos_ < *length) return std::nullopt;
        std::string value(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(*length));
        pos_ += static_cast<std::size_t>(*length);
        return value;
    }
    bool atEnd() const { return pos_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::optional<keyed_archive::Entry> readValue(Reader& reader, std::uint8_t tag) {
    switch (tag) {
        case kText:
            if (auto text = reader.text()) return keyed_archive::Entry(std::move(*text));
            return std::nullopt;
        case kInt32:
            // The 4 bytes come back as two's complement: FF FF FF FF reads as -1, matching the
            // unsigned cast at encoding.
            if (auto v = reader.unsignedOf(4)) return keyed_archive::Entry(static_cast<std::int32_t>(static_cast<std::uint32_t>(*v)));
            return std::nullopt;
        case kInt64:
            if (auto v = reader.unsignedOf(8)) return keyed_archive::Entry(static_cast<std::int64_t>(*v));
            return std::nullopt;
        case kBool: {
            const auto v = reader.unsignedOf(1);
            // Only 0 and 1 are booleans; any other byte refuses the archive.
            if (!v || *v > 1) return std::nullopt;
            return keyed_archive::Entry(*v == 1);
        }
        case kDouble:
            // Restores exactly the bits written by encodedData.
            if (auto v = reader.unsignedOf(8)) return keyed_archive::Entry(std::bit_cast<double>(*v));
            return std::nullopt;
        case kBytes:
            // Byte values share the length-prefixed layout of text and are turned back into Bytes
            // here.
            if (auto text = reader.text()) return keyed_archive::Entry(bytesOf(*text));
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

KeyedArchiver::KeyedArchiver(std::string rootClassName) : rootClassName_(std::move(rootClassName)) {}

// Linear search: a repeated key replaces the value but keeps its first position, so no key is
// written twice.
void KeyedArchiver::put(std::string_view key, keyed_archive::Entry value) {
    for (auto& [existing, entry] : entries_) {
        if (existing == key) {
            entry = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::string(key), std::move(value));
}

void KeyedArchiver::encodeString(std::string_view value, std::string_view key) { put(key, std::string(value)); }
void KeyedArchiver::encodeInt32(std::int32_t value, std::string_view key) { put(key, value); }
void KeyedArchiver::encodeInt64(std::int64_t value, std::string_view key) { put(key, value); }
void KeyedArchiver::encodeBool(bool value, std::string_view key) { put(key, value); }
void KeyedArchiver::encodeDouble(double value, std::string_view key) { put(key, value); }
void KeyedArchiver::encodeBytes(const Bytes& value, std::string_view key) { put(key, value); }

// For root "A" and one int32 entry "n": root 5 bytes, count 4, key 5, tag 1, value 4 gives a
// 19-byte body and a 33-byte archive with header and checksum.
Bytes KeyedArchiver::encodedData() const {
    Bytes body;
    putText(body, rootClassName_);
    putUnsigned(body, entries_.size(), 4);
    for (const auto& [key, entry] : entries_) {
        putText(body, key);
        std::visit(
            [&body](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    body.push_back(kText);
                    putText(body, value);
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    body.push_back(kInt32);
                    putUnsigned(body, static_cast<std::uint32_t>(value), 4);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    body.push_back(kInt64);
                    putUnsigned(body, static_cast<std::uint64_t>(value), 8);
                } else if constexpr (std::is_same_v<T, bool>) {
                    body.push_back(kBool);
                    body.push_back(value ? 1 : 0);
                } else if constexpr (std::is_same_v<T, double>) {
                    body.push_back(kDouble);
                    putUnsigned(body, std::bit_cast<std::uint64_t>(value), 8);
                } else {
                    body.push_back(kBytes);
                    putText(body, std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
                }
            },
            entry);
    }
    Bytes out(kMagic.begin(), kMagic.end());
    putUnsigned(out, kFormatVersion, 2);
    putUnsigned(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers the header as well as the body.
    putUnsigned(out, crc32(out.data(), out.size()), 4);
    return out;
}

bool KeyedArchiver::archiveToFile(const std::filesystem::path& file) const {
    return Sandbox::writeAtomically(file, encodedData());
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromBytes(const Bytes& data, std::string_view expectedRootClassName) {
    // Fewer than 14 bytes cannot hold header and checksum; this also keeps the subtraction below
    // from wrapping.
    if (data.size() < kHeaderSize + kChecksumSize) return std::nullopt;
    if (!std::equal(kMagic.begin(), kMagic.end(), data.begin())) return std::nullopt;
    Reader header(data.data() + kMagic.size(), kHeaderSize - kMagic.size());
    const auto version = header.unsignedOf(2);
    const auto bodySize = header.unsignedOf(4);
    if (!version || *version != kFormatVersion || !bodySize) return std::nullopt;
    // The declared body length must match exactly; extra or missing bytes refuse the archive.
    if (data.size() - kHeaderSize - kChecksumSize != *bodySize) return std::nullopt;
    const std::size_t checked = data.size() - kChecksumSize;
    Reader trailer(data.data() + checked, kChecksumSize);
    if (trailer.unsignedOf(4) != crc32(data.data(), checked)) return std::nullopt;

    Reader body(data.data() + kHeaderSize, static_cast<std::size_t>(*bodySize));
    KeyedUnarchiver archive;
    auto rootClassName = body.text();
    // An archive written for another root class is refused.
    if (!rootClassName || *rootClassName != expectedRootClassName) return std::nullopt;
    archive.rootClassName_ = std::move(*rootClassName);
    const auto count = body.unsignedOf(4);
    if (!count) return std::nullopt;
    // The count is not trusted for allocation: a huge count over a short body fails at the first
    // read past the end.
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto key = body.text();
        const auto tag = body.unsignedOf(1);
        if (!key || !tag) return std::nullopt;
        auto value = readValue(body, static_cast<std::uint8_t>(*tag));
        // A key seen twice refuses the whole archive, while the archiver replaces instead.
        if (!value || !archive.entries_.emplace(std::move(*key), std::move(*value)).second) return std::nullopt;
    }
    // Bytes left after the last entry refuse the archive.
    if (!body.atEnd()) return std::nullopt;
    return archive;
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromFile(const std::filesystem::path& file,
                                                         std::string_view expectedRootClassName) {
    // An unreadable file gives nothing, the same answer as a bad archive.
    const auto data = Sandbox::read(file);
    if (!data) return std::nullopt;
    return fromBytes(*data, expectedRootClassName);
}

const keyed_archive::Entry* KeyedUnarchiver::find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

bool KeyedUnarchiver::containsKey(std::string_view key) const { return find(key) != nullptr; }

std::optional<std::string> KeyedUnarchiver::decodeString(std::string_view key) const {
    const auto* entry = find(key);
    if (const auto* text = entry ? std::get_if<std::string>(entry) : nullptr) return *text;
    return std::nullopt;
}

// Missing keys and other types give 0; an int64 is narrowed only when it fits, so 70000 reads as
// 70000 and 3000000000 as 0.
std::int32_t KeyedUnarchiver::decodeInt32(std::string_view key) const {
    const auto* entry = find(key);
    if (entry == nullptr) return 0;
    if (const auto* v = std::get_if<std::int32_t>(entry)) return *v;
    if (const auto* v = std::get_if<std::int64_t>(entry)) {
        if (*v >= std::numeric_limits<std::int32_t>::min() && *v <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(*v);
        }
    }
    return 0;
}

std::int64_t KeyedUnarchiver::decodeInt64(std::string_view key) const {
    const auto* entry = find(key);
    if (entry == nullptr) return 0;
    if (const auto* v = std::get_if<std::int64_t>(entry)) return *v;
    // An int32 widens without loss.
    if (const auto* v = std::get_if<std::int32_t>(entry)) return *v;
    return 0;
}

bool KeyedUnarchiver::decodeBool(std::string_view key) const {
    const auto* entry = find(key);
    const auto* v = entry ? std::get_if<bool>(entry) : nullptr;
    // False when the key is missing or not a bool.
    return v != nullptr && *v;
}

double KeyedUnarchiver::decodeDouble(std::string_view key) const {
    const auto* entry = find(key);
    const auto* v = entry ? std::get_if<double>(entry) : nullptr;
    return v ? *v : 0.0;
}

std::optional<Bytes> KeyedUnarchiver::decodeBytes(std::string_view key) const {
    const auto* entry = find(key);
    // No conversion between text and bytes: each decoder answers only its own type.
    if (const auto* v = entry ? std::get_if<Bytes>(entry) : nullptr) return *v;
    return std::nullopt;
}

}  // namespace core
