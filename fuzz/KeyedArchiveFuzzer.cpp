// Keyed archives as the app reads them: the saved session from its file, and the remembered
// passports' records from their bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "common/session/CurrentSession.h"
#include "common/session/XSUserInfo.h"
#include "fuzz/FuzzSandbox.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"

namespace {

constexpr std::size_t kHeaderSize = 10;  // magic, version, body length
constexpr std::size_t kChecksumSize = 4;

void putLittleEndian(core::Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The input with its body length and checksum made right, as an intact file would have them, so
// that what is tried is the body rather than the checksum.
core::Bytes sealed(core::Bytes bytes) {
    if (bytes.size() < kHeaderSize + kChecksumSize) return bytes;
    const std::size_t checked = bytes.size() - kChecksumSize;
    putLittleEndian(bytes, 6, static_cast<std::uint32_t>(checked - kHeaderSize));
    putLittleEndian(bytes, checked, static_cast<std::uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(checked))));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSandbox::fresh();
    const core::Bytes raw(data, data + size);
    (void)core::KeyedUnarchiver::fromBytes(raw, "CurrentSession");

    const core::Bytes intact = sealed(raw);
    const auto file = core::Sandbox::caches() / "local.dat";
    FuzzSandbox::place(file, intact);
    if (const auto coder = core::KeyedUnarchiver::fromFile(file, "CurrentSession")) {
        (void)CurrentSession::initWithCoder(*coder);
        (void)coder->decodeDouble("REMAINEDPOINTS");
        (void)coder->decodeBytes("PHOTOURL");
    }
    if (const auto coder = core::KeyedUnarchiver::fromBytes(intact, "XSUserInfo")) (void)XSUserInfo::initWithCoder(*coder);
    return 0;
}
